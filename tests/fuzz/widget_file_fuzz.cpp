// libFuzzer target for the widget file readers, both forms: the first byte picks
// JSON (even) or the binary container (odd), the rest is the file. The layout is
// read from a throw-away bundle that also holds a small image and bitmap font,
// so widgets that find their files get real textures (a headless GL context is
// made once). Seeds in tests/fuzz/corpus/widget_file/: layouts of every kind in
// JSON, stored and compressed binary, and a legacy JSON layout.
// Run: scripts/fuzz.sh widget_file -max_total_time=300 -close_fd_mask=1

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "marmot/MMConfiguration.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
// The headless GL context, compiled into the target.
#include "tests/support/GLTestContext.cpp"

namespace {

std::string g_bundle;

// An 8 x 8 red PNG.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x00, 0xc4, 0x0f, 0xbe, 0x8b, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x1f, 0x66, 0x18, 0x19, 0x0a, 0x00, 0xc2, 0xd7,
    0x7f, 0x81, 0xd5, 0x03, 0x32, 0xfd, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/marmot-widget-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    g_bundle = std::string(folder) + "/res";
    setenv("MARMOT_RESOURCE_DIR", g_bundle.c_str(), 1);
    setenv("MARMOT_DATA_DIR", (std::string(folder) + "/data").c_str(), 1);
    writeBytes(g_bundle + "/ui/icon.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    writeBytes(g_bundle + "/ui/bg.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    writeBytes(g_bundle + "/ui/font.fnt",
               "info face=\"f\" size=8\ncommon lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1\n"
               "page id=0 file=\"icon.png\"\nchars count=2\n"
               "char id=97 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n"
               "char id=98 x=4 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n");
    if (!marmot::test::ensureGLContext(64, 64)) std::abort();
    marmot::mmGLLoadExtensions();
    marmot::mmGLInvalidateStateCache();
    marmot::MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool binary = data[0] & 1;
    const std::string name = binary ? "ui/input.csb" : "ui/input.json";
    writeBytes(g_bundle + "/" + name, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    marmot::extension::GUIReader* reader = marmot::extension::GUIReader::shareReader();
    marmot::ui::Widget* root = binary ? reader->widgetFromBinaryFile(name.c_str()) : reader->widgetFromJsonFile(name.c_str());
    (void)root;
    // Timelines hold their widgets: drop them with the tree.
    marmot::extension::ActionManager::purge();
    marmot::MMPoolManager::sharedPoolManager()->pop();
    marmot::MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    return 0;
}
