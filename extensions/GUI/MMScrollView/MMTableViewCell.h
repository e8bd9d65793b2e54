#pragma once
// One row of a table view: a plain node whose index is also its sort id.
#include "extensions/GUI/MMScrollView/MMSorting.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

class MMTableViewCell : public MMNode, public MMSortableObject {
public:
    MMTableViewCell();
    static MMTableViewCell* create();

    unsigned int getIdx();
    void setIdx(unsigned int uIdx);
    // Back to the invalid index (a recycled cell).
    void reset();

    void setObjectID(unsigned int idx) override;
    unsigned int getObjectID() override;

private:
    unsigned int m_uIdx;
};

} // namespace extension
} // namespace marmot
