// Feeds arbitrary bytes to the reader of the promotion record "campaign.json"
// (it comes over plain HTTP): the text as a value map, every value read in
// each form, then written back and read again, as the record is saved and
// loaded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/campaign/Value.h"

namespace {

void readAll(const Campaign::Value& value, int depth)
{
    value.asInt();
    value.asDouble();
    value.asString();
    if (depth > 100) return;
    for (const Campaign::Value& element : value.asValueVector()) readAll(element, depth + 1);
    for (const auto& entry : value.asValueMap()) readAll(entry.second, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Campaign::ValueMap map = Campaign::valueMapFromJsonText(text);
    readAll(Campaign::Value(map), 0);
    const Campaign::ValueMap again = Campaign::valueMapFromJsonText(Campaign::valueMapToJsonText(map));
    if (again.size() != map.size()) __builtin_trap();
    return 0;
}
