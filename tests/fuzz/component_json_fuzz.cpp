// Feeds arbitrary bytes to the JSON files that component records name: the
// first byte's bit 0 picks an attribute file (read whole and kept) or the
// armature export a render record names ("c/in.json" either way).

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "extensions/MarmotStudio/Components/MMComAttribute.h"
#include "extensions/MarmotStudio/Components/MMComRender.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "rapidjson/document.h"

using namespace marmot;
using namespace marmot::extension;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::scratchTree();
    static const bool folder = (fuzz::makeResourceFolder("c"), true);
    (void)folder;
    if (size < 1) return 0;
    const std::string path = fuzz::writeResource("c/in.json", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    if (data[0] & 1) {
        MMComAttribute* attribute = MMComAttribute::create();
        attribute->parse(path);
    } else {
        // What a render record reads of its export before the armature reader takes it.
        MMComRender* render = MMComRender::create();
        rapidjson::Document document;
        if (render->readJson("c/in.json", document)) {
            DictionaryHelper* json = DictionaryHelper::shareHelper();
            json->getStringValue_json(json->getDictionaryFromArray_json(document, "armature_data", 0), "name");
        }
    }
    fuzz::endInput();
    return 0;
}
