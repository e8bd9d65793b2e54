// libFuzzer target for the widget file readers, both forms: the first byte picks
// JSON (even) or the binary container (odd), the rest is the file. The layout is
// read from a throw-away bundle that also holds a small image and bitmap font,
// so widgets that find their files get real textures (a headless GL context is
// made once). Seeds in tests/fuzz/corpus/widget_file/: layouts of every kind in
// JSON, stored and compressed binary, and a legacy JSON layout.
// Run: scripts/fuzz.sh widget_file -max_total_time=300 -close_fd_mask=1

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    marmot::fuzz::stageImage("ui", "ui/icon.png", 8, 8);
    marmot::fuzz::stageImage("ui", "ui/bg.png", 8, 8);
    marmot::fuzz::writeResource("ui/font.fnt",
                                "info face=\"f\" size=8\ncommon lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1\n"
                                "page id=0 file=\"icon.png\"\nchars count=2\n"
                                "char id=97 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n"
                                "char id=98 x=4 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool binary = data[0] & 1;
    const std::string name = binary ? "ui/input.csb" : "ui/input.json";
    marmot::fuzz::writeResource(name, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    marmot::extension::GUIReader* reader = marmot::extension::GUIReader::shareReader();
    marmot::ui::Widget* root = binary ? reader->widgetFromBinaryFile(name.c_str()) : reader->widgetFromJsonFile(name.c_str());
    (void)root;
    // Timelines hold their widgets: drop them with the tree.
    marmot::extension::ActionManager::purge();
    marmot::fuzz::endInput();
    return 0;
}
