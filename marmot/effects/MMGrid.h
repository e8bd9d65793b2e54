#pragma once
// The grid hook of a node. No grid effect exists in this program: a node's grid
// stays null, and this base is inactive, so the hooks cost one test per visit.
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMNode;

class MMGridBase : public MMObject {
public:
    MMGridBase();
    ~MMGridBase() override;

    bool isActive() const { return m_bActive; }
    virtual void setActive(bool bActive);
    virtual void beforeDraw();
    virtual void afterDraw(MMNode* pTarget);

protected:
    bool m_bActive;
};

} // namespace marmot
