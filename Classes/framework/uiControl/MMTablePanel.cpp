#include "Classes/framework/uiControl/MMTablePanel.h"

#include "Classes/framework/helper/AutoLayer.h"

MMTablePanel::~MMTablePanel() = default;

void MMTablePanel::reLayout()
{
    m_topNode = getChildByTag(kTopTag);
    m_bottomNode = getChildByTag(kBottomTag);
    float g = AutoLayer::shared()->getGlobalOffset();
    // onEnter runs again when the panel comes back on stage: move the parts once.
    if (m_partsMoved) g = 0;
    m_partsMoved = true;
    if (m_topNode) m_topNode->setPositionY(m_topNode->getPositionY() - g);
    if (m_bottomNode) m_bottomNode->setPositionY(m_bottomNode->getPositionY() + g);
    if (marmot::MMNode* hidden = getChildByTag(kHiddenTag)) hidden->setVisible(false);
}
