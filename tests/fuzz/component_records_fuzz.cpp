// Feeds arbitrary bytes to the readers of the scene files' component records:
// the first byte's bit 0 picks the form (JSON text or the binary container),
// bits 1 and 2 the component (render, attribute, audio). Two files a record may
// name are in the scratch bundle: "c/a.png" and "c/a.json" (attributes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "extensions/MarmotStudio/Components/ComponentSerializeData.h"
#include "extensions/MarmotStudio/Components/MMComAttribute.h"
#include "extensions/MarmotStudio/Components/MMComAudio.h"
#include "extensions/MarmotStudio/Components/MMComRender.h"
#include "extensions/MarmotStudio/Json/BoundedJson.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "rapidjson/document.h"

using namespace marmot;
using namespace marmot::extension;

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
    fuzz::stageImage("c", "c/a.png", 4, 4);
    static const bool staged = (fuzz::writeResource("c/a.json", R"({"hp": 3, "name": "x", "rate": 0.5})"), true);
    (void)staged;
    if (size < 1) return 0;

    std::vector<char> bytes(data + 1, data + size);
    ComponentSerializeData record;
    rapidjson::Document doc;
    MarmotLoader loader;
    if (data[0] & 1) {
        if (bytes.empty() || !loader.ReadMarmotBinBuff(bytes.data(), bytes.size())) return 0;
        stExpMarmotNode* root = loader.GetRootMarmotNode();
        record.binaryRecord = root->GetChildArray(&loader);
        record.binaryChildCount = root->GetChildNum();
        record.binaryLoader = &loader;
    } else {
        // As a scene file's records are read: no recursion, nesting bounded.
        if (!parseBoundedJson(doc, bytes.data(), bytes.size())) return 0;
        record.jsonRecord = &doc;
    }

    MMComponent* component = nullptr;
    switch ((data[0] >> 1) % 3) {
    case 0:
        component = MMComRender::create();
        break;
    case 1:
        component = MMComAttribute::create();
        break;
    default:
        component = MMComAudio::create();
        break;
    }
    component->serialize(&record);
    fuzz::endInput();
    return 0;
}
