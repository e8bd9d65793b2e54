// Feeds arbitrary bytes to the bitmap-font reader as "fonts/f.fnt" (its page
// "fonts/page.png" exists, 64 x 64), and lays texts out with what it accepts:
// wrapped, aligned and kerned.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "marmot/label_nodes/MMLabelBMFont.h"

using namespace marmot;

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
    fuzz::stageImage("fonts", "fonts/page.png", 64, 64);
    if (size < 1) return 0;
    // The first byte sets the wrapping width and the alignment.
    const float width = static_cast<float>(data[0] >> 2) * 4 - 1;
    const MMTextAlignment alignment = static_cast<MMTextAlignment>(data[0] % 3);
    fuzz::writeResource("fonts/f.fnt", std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    MMLabelBMFont* label = MMLabelBMFont::create("AB C", "fonts/f.fnt", width, alignment);
    if (label) {
        label->setString("ABC abc\n012 \xE4\xBD\xA0\xE5\xA5\xBD AAAA BBBB");
        label->setLineBreakWithoutSpace(true);
        label->setScale(2.0f);
        label->setAnchorPoint(MMPoint(0, 1));
        label->setString("");
    }
    MMLabelBMFont::purgeCachedData();
    fuzz::endInput();
    return 0;
}
