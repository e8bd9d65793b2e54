// Feeds arbitrary bytes to the PVR loader (versions 2 and 3) and the MMZ
// container reader, uploading what they accept into a headless GLES2 context
// so that a level length the checks let through would be read past its data.
// The first byte picks the road: even = PVR bytes, odd = MMZ container holding PVR.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "marmot/MMConfiguration.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "marmot/textures/MMTexturePVR.h"

namespace {

bool makeContext()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("fuzz", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return false;
    SDL_GL_MakeCurrent(window, context);
    marmot::mmGLLoadExtensions();
    marmot::MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    marmot::ZipUtils::mmSetPvrEncryptionKey(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = makeContext();
    if (!ready) std::abort();
    if (size < 1) return 0;
    const bool container = data[0] & 1;
    std::vector<unsigned char> bytes(data + 1, data + size);

    unsigned char* inflated = nullptr;
    const unsigned char* pvrData = bytes.data();
    size_t pvrLength = bytes.size();
    if (container) {
        int n = marmot::ZipUtils::mmInflateCCZBuffer(bytes.data(), bytes.size(), &inflated);
        if (n < 0) return 0;
        pvrData = inflated;
        pvrLength = static_cast<size_t>(n);
    }

    marmot::MMTexturePVR* pvr = new marmot::MMTexturePVR();
    pvr->initWithData(pvrData, pvrLength);
    pvr->release();
    std::free(inflated);
    return 0;
}
