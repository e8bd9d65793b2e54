#pragma once
// What a scene reader hands to MMComponent::serialize(void*): one component
// record of a JSON or a binary scene file. The JSON record is used when set.

#include "rapidjson/fwd.h"

namespace marmot {
namespace extension {

class MarmotLoader;
struct stExpMarmotNode;

struct ComponentSerializeData {
    // The component record of a JSON scene file, or null. Borrowed.
    const rapidjson::Value* jsonRecord = nullptr;
    // The first child of the component record of a binary scene file (the record's
    // children are consecutive from here), or null. Borrowed.
    stExpMarmotNode* binaryRecord = nullptr;
    // The loader that owns binaryRecord.
    MarmotLoader* binaryLoader = nullptr;
    // How many children the binary record has (its node's GetChildNum()): positions at or
    // beyond it read as absent, so a short record is never read past its end.
    int binaryChildCount = 0;
};

}  // namespace extension
}  // namespace marmot
