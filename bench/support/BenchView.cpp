/*
 * Gives benchmarks a place to draw without a screen, and the files to draw from. There are two
 * separate ways in: openHeadlessView sets up a window with the director, makeGLContext a bare
 * context without it. useTempFolders redirects the resource and data folders through environment
 * variables, and writeFile and encodePng help to fill them.
 */
#include "BenchView.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <SDL.h>
#include <png.h>

#include "marmot/MMConfiguration.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"

namespace marmot {
namespace bench {

namespace {
// The director expects an application object to exist.
class BenchApplication : public MMApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
} // namespace

bool openHeadlessView(int width, int height)
{
    // Static, so it is built before the director is first used here and stays for later calls.
    static BenchApplication s_app;
    (void)s_app;
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MMEGLView* view = MMEGLView::sharedOpenGLView();
    if (!view->createWindow("bench", width, height))
        return false;
    MMDirector::sharedDirector()->setOpenGLView(view);
    view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height), kResolutionShowAll);
    return true;
}

std::string stagedBundle()
{
    char path[4096];
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "res";
    path[n] = '\0';
    // /b/bench/x becomes /b/res: one parent_path drops the program, the next its folder.
    return std::filesystem::path(path).parent_path().parent_path().string() + "/res";
}

void writeFile(const std::string& path, const void* data, size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream ends with this statement, so the file is closed on return.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void useTempFolders(std::string& root)
{
    // An array, not a pointer to a literal: mkdtemp writes the final name into it.
    char pattern[] = "/tmp/marmot-bench-XXXXXX";
    root = mkdtemp(pattern) ? pattern : "/tmp/marmot-bench";
    setenv("MARMOT_RESOURCE_DIR", (root + "/res").c_str(), 1);
    setenv("MARMOT_DATA_DIR", (root + "/data").c_str(), 1);
}

bool makeGLContext()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return false;
    SDL_GL_MakeCurrent(window, context);
    // Extension and GPU queries act on the current context, so they follow SDL_GL_MakeCurrent.
    mmGLLoadExtensions();
    MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    // The null buffer makes this call only work out the size; the next one writes. Stride 0 means
    // rows of width * 4 bytes with no gaps.
    png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr);
    std::string out(bytes, '\0');
    png_image_write_to_memory(&image, &out[0], &bytes, 0, rgba.data(), 0, nullptr);
    out.resize(bytes);
    return out;
}

} // namespace bench
} // namespace marmot
