#pragma once
// Receives the named nodes and custom properties of a layout.
namespace marmot {
class MMObject;
class MMNode;

namespace extension {

class MMBValue;

class MMBMemberVariableAssigner {
public:
    virtual ~MMBMemberVariableAssigner() = default;
    // True when the target took the node.
    virtual bool onAssignCCBMemberVariable(MMObject* pTarget, const char* pMemberVariableName, MMNode* pNode) = 0;
    // True when the target used the value.
    virtual bool onAssignCCBCustomProperty(MMObject* pTarget, const char* pMemberVariableName, MMBValue* pMMBValue)
    {
        return false;
    }
};

} // namespace extension
} // namespace marmot
