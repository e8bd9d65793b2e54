#pragma once
// The nested-file placeholder: stands in the tree only while its record is
// read, then gives way to the root of the file it names.
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

class MMBFile : public MMNode {
public:
    MMBFile() = default;
    ~MMBFile() override;

    static MMBFile* create();

    MMNode* getCCBFileNode() { return m_pCCBFileNode; }
    void setCCBFileNode(MMNode* pNode);

private:
    MMNode* m_pCCBFileNode = nullptr;
};

} // namespace extension
} // namespace marmot
