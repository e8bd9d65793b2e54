/*
 * Draws one award row: two texts, and an icon button whose press opens the award's details. The
 * layout loader binds the nodes and onNodeLoaded sets the menu's priority; setData may then run
 * again for each new row. It keeps the row in m_row and the award parsed from it in m_award, which
 * Info reads on a press, so what opens matches the award last set.
 */
#include "Classes/ui/panel/activitys/XiaohaoAwardCell.h"

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// Lower than the -512 the activity pages here use, so the icon's menu gets a touch before the page
// beneath it.
const int kMenuPriority = -612;

}  // namespace

XiaohaoAwardCell::~XiaohaoAwardCell()
{
    MM_SAFE_RELEASE(m_s_BG);
    MM_SAFE_RELEASE(m_tx_ranknum);
    MM_SAFE_RELEASE(m_tx_des);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_iteminfo);
    MM_SAFE_RELEASE(m_award);
    MM_SAFE_RELEASE(m_row);
}

XiaohaoAwardCell* XiaohaoAwardCell::create()
{
    auto* cell = new XiaohaoAwardCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool XiaohaoAwardCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "s_BG") bindLayoutMember(m_s_BG, node, name);
    else if (member == "tx_ranknum") bindLayoutMember(m_tx_ranknum, node, name);
    else if (member == "tx_des") bindLayoutMember(m_tx_des, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_iteminfo") bindLayoutMember(m_iteminfo, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler XiaohaoAwardCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "Info") return menu_selector(XiaohaoAwardCell::Info);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XiaohaoAwardCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void XiaohaoAwardCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pMenu) m_pMenu->setTouchPriority(kMenuPriority);
}

void XiaohaoAwardCell::setData(marmot::MMObject* data)
{
    // Data of another type turns into null in the cast. When no row is held afterwards, the labels
    // and the icon are left alone.
    keepRecord(m_row, dynamic_cast<xiaohaoawardData*>(data));
    if (m_row == nullptr) return;
    if (m_tx_des) m_tx_des->setString(m_row->quantityText.c_str());
    if (m_tx_ranknum) m_tx_ranknum->setString(m_row->rankTitle.c_str());
    // The cell treats the result of getAwardV as its own reference: there is no retain, and it is
    // released here before being replaced and once more in the destructor. The pointer is replaced
    // at once, so Info does not meet the released award.
    MM_SAFE_RELEASE(m_award);
    m_award = UIHelper::getAwardV(m_row->awardStr);
    showOneAward(m_award, m_tx_des, m_iteminfo, m_s_BG);
}

// The label argument is ignored, so tx_des keeps the quantity text that setData has just written.
// A null award returns before the icon or frame is touched.
void XiaohaoAwardCell::showOneAward(AwardV* award, marmot::MMLabelTTF*, marmot::MMMenuItemImage* button,
                                    marmot::MMSprite* sprite)
{
    if (award == nullptr) return;
    // The same picture is passed twice, so the icon does not change while pressed.
    activity::showButtonFrames(button, award->icon.c_str(), award->icon.c_str());
    // Companions (2) and their soul stones (10) take the companion frames.
    if (award->kind == 2 || award->kind == 10) UIHelper::setNpcQualityBgFrame(award->quality, sprite, button);
    else UIHelper::setQualityBgFrame(award->quality, sprite, button);
}

void XiaohaoAwardCell::Info(marmot::MMObject* sender)
{
    // The panel's check applies only when the direct parent is an MMPanel. Under any other parent
    // the cast gives null and the press goes straight on.
    if (auto* panel = dynamic_cast<MMPanel*>(getParent()))
        if (panel->isConditionTrue()) return;
    if (m_award == nullptr) return;
    UIHelper::showInfoByEntityType(m_award->kind, m_award->typeId, 2);
    auto* node = dynamic_cast<marmot::MMNode*>(sender);
    // A sender that is not a node is logged with tag 0.
    marmot::MMLog("按下了详细信息按钮 tag==%d", node ? node->getTag() : 0);
}
