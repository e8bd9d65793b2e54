// libFuzzer target for the widget file readers, both forms: the first byte picks
// JSON (even) or the binary container (odd), the rest is the file. The layout is
// read from a throw-away bundle that also holds a small image and bitmap font,
// so widgets that find their files get real textures (a headless GL context is
// made once). On start it writes well-formed layouts of every kind into an
// empty corpus folder, so mutations begin from real trees.
// Run: scripts/fuzz.sh widget_file -max_total_time=300 -close_fd_mask=1

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "marmot/MMConfiguration.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
// Fixture writers (the layout writer and the container encoder under it) and the
// headless GL context, compiled into the target.
#include "tests/support/ArmatureFixtures.cpp"
#include "tests/support/GLTestContext.cpp"
#include "tests/support/WidgetFileWriter.cpp"

namespace {

using marmot::test::WidgetFileWriter;
using marmot::test::WidgetSpec;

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

std::string res(const std::string& path, int type = 0)
{
    return WidgetFileWriter::resource(path, type);
}

// Every kind, with textures, fonts and timelines.
WidgetFileWriter everyKind()
{
    WidgetFileWriter file = marmot::test::manyWidgetsFile(24);
    file.animation = R"({"actionlist": [{"name": "A", "unittime": 0.1, "actionnodelist": [
        {"ActionTag": 3, "actionframelist": [{"frameid": 0, "opacity": 0}, {"frameid": 4, "opacity": 255}]}]}]})";
    const std::string img = res("icon.png");
    file.root.children.push_back(
        {"ScrollView", R"("width": 100, "height": 100, "innerWidth": 300, "direction": 3, "backGroundScale9Enable": true,
                          "backGroundImageData": )" + img,
         {{"Button", R"("scale9Enable": true, "normalData": )" + img + R"(, "capInsetsX": 1, "capInsetsWidth": 2)", {}}}});
    file.root.children.push_back({"ListView", R"("width": 80, "height": 200, "direction": 1, "gravity": 2, "itemMargin": 4)",
                                  {{"Label", R"("text": "a")", {}}, {"ImageView", R"("scale9Enable": true, "fileNameData": )" + img, {}}}});
    file.root.children.push_back({"PageView", R"("width": 80, "height": 80, "actiontag": 3)",
                                  {{"Panel", R"("layoutType": 1)", {{"CheckBox", "", {}}}}, {"Panel", R"("layoutType": 3)", {}}}});
    file.root.children.push_back({"TextField", R"("text": "hello", "maxLengthEnable": true, "maxLength": 3,
                                                   "passwordEnable": true, "passwordStyleText": "#")", {}});
    file.root.children.push_back({"LabelAtlas", R"("stringValue": "0123", "itemWidth": 2, "itemHeight": 8, "startCharMap": "0",
                                                    "charMapFileData": )" + img, {}});
    file.root.children.push_back({"LabelBMFont", R"("text": "ab", "fileNameData": )" + res("font.fnt"), {}});
    file.root.children.push_back({"LoadingBar", R"("scale9Enable": true, "width": 40, "height": 8, "direction": 1,
                                                    "textureData": )" + img, {}});
    file.root.children.push_back({"Slider", R"("scale9Enable": true, "length": 90, "barFileNameData": )" + img +
                                                R"(, "ballNormalData": )" + img + R"(, "progressBarData": )" + img, {}});
    return file;
}

WidgetFileWriter legacy()
{
    WidgetFileWriter file;
    file.version = "";
    file.root = {"Panel", R"("width": 100, "height": 100, "backGroundImage": "icon.png", "colorType": 2)",
                 {{"TextButton", R"("normal": "icon.png", "scale9Enable": true, "text": "x")", {}},
                  {"DragPanel", R"("innerWidth": 300, "direction": 2)", {{"TextArea", R"("text": "t")", {}}}},
                  {"LabelAtlas", R"("stringValue": "1", "charMapFile": "icon.png", "itemWidth": 2, "itemHeight": 8, "startCharMap": "0")", {}},
                  {"Slider", R"("barFileName": "icon.png", "barTextureScale9Enable": true, "length": 50)", {}},
                  {"LabelBMFont", R"("fileName": "font.fnt", "text": "ab")", {}}}};
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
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

    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (arg[0] == '-') continue;
        std::error_code error;
        if (!std::filesystem::is_directory(arg, error) || !std::filesystem::is_empty(arg, error)) continue;
        const std::string dir = arg;
        writeBytes(dir + "/seed-every.json", std::string(1, 0) + everyKind().json());
        writeBytes(dir + "/seed-every.csb", std::string(1, 1) + everyKind().binary());
        writeBytes(dir + "/seed-every.z.csb", std::string(1, 1) + everyKind().binary(true));
        writeBytes(dir + "/seed-legacy.json", std::string(1, 0) + legacy().json());
    }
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
