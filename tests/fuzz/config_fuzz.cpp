// Feeds arbitrary bytes to the configuration reader as "game.cfg" (with an
// empty "game.over.cfg" beside it): every key the text names is looked up as
// text, whole number, truth value and colour.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tree = (marmot::fuzz::writeResource("game.over.cfg", ""), true);
    (void)tree;
    const std::string text(reinterpret_cast<const char*>(data), size);
    marmot::fuzz::writeResource("game.cfg", text);
    ConfigTXT::resetForTests();
    ConfigTXT config;
    std::vector<std::string> lines;
    ConfigTXT::GetSplit(text, "\n", lines);
    for (size_t i = 0; i < lines.size() && i < 200; ++i) {
        const std::string key = lines[i].substr(0, lines[i].find('='));
        config.readString(key);
        config.readInt(key);
        config.readBool(key);
        config.readColor(key);
    }
    ConfigTXT::resetForTests();
    return 0;
}
