// Feeds arbitrary bytes to the system-font labels as the screens show texts
// that come from the server (chat lines, notices, mail, names): the first
// byte picks how the text is shown, the rest is the text, laid out and drawn
// into the label's texture. Whatever the text, one label costs at most its
// bound (MMTextRendererLinux::kMaxSide, kMaxPixels); a texture past it is a
// fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/framework/utils/UIHelper.h"
#include "FuzzSupport.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/linux/MMTextRendererLinux.h"

using namespace marmot;

namespace {

struct Style {
    const char* font;
    float size;
    MMSize box;           // dimensions; zero for one line of its own width
    float nameRoom;       // > 0: shown as a name in this room, "(VIP3)" after it
    int lineLimit;        // > 0: cut to so many lines
    bool effects;         // shadow and stroke
};

// As the screens show server texts: a chat bubble's words, a name in its
// row, a notice's and a mail's body in their boxes, a title with its
// outline, a line cut to two.
const Style kStyles[] = {
    {"HYLingXinJ", 20, MMSize(400, 0), 0, 0, false},
    {"HYLingXinJ", 22, MMSize(0, 0), 470, 0, false},
    {"DFPYuanW5-GB", 20, MMSize(520, 0), 0, 0, false},
    {"DFPYuanW5-GB", 24, MMSize(560, 700), 0, 0, false},
    {"font/FZCuYuan-M03S.ttf", 28, MMSize(0, 0), 0, 0, true},
    {"HYLingXinJ", 18, MMSize(300, 0), 0, 2, false},
};

}  // namespace

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureGL();
    if (size == 0) return 0;
    const Style& style = kStyles[data[0] % (sizeof kStyles / sizeof kStyles[0])];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    MMLabelTTF* label = MMLabelTTF::create("", style.font, style.size, style.box, kMMTextAlignmentLeft);
    if (!label) std::abort();
    if (style.effects) {
        label->enableShadow(MMSize(2, -2), 0.8f, 2, false);
        label->enableStroke(mmc3(0, 0, 0), 1.5f, false);
    }
    if (style.lineLimit > 0) label->setLineLimit(style.lineLimit);
    if (style.nameRoom > 0) {
        UIHelper::showName(label, text, style.nameRoom, "(VIP3)");
    } else {
        label->setString(text.c_str());
    }
    if (MMTexture2D* texture = label->getTexture()) {
        const unsigned wide = texture->getPixelsWide();
        const unsigned high = texture->getPixelsHigh();
        if (wide > static_cast<unsigned>(MMTextRendererLinux::kMaxSide) ||
            high > static_cast<unsigned>(MMTextRendererLinux::kMaxSide) ||
            static_cast<long long>(wide) * high > MMTextRendererLinux::kMaxPixels)
            std::abort();
    }
    label->getTextRect();
    label->overflowsDimensions();
    fuzz::endInput();
    return 0;
}
