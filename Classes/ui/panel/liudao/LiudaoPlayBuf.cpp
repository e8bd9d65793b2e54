/*
 * Offers three buffs for stars and reports the one the player picks. Each entry fills the view
 * from LiudaoManager; it observes no notification, so later changes to the manager's figures show
 * only on the next entry. The offer's tag ties everything together: it selects the buff kind and
 * the price, and is copied to the menu item so that the tap handler can read it back. No stars are
 * deducted here.
 */
#include "Classes/ui/panel/liudao/LiudaoPlayBuf.h"

#include <cstdio>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Lower values are served first by the touch dispatcher, so the offers' menus come ahead of
// handlers with higher ones.
const int kButtonPriority = -522;

LiudaoManager* manager()
{
    return LiudaoManager::shareManager();
}

// Gives null for a frame that is not in the cache, and the caller then keeps the item's present
// image.
marmot::MMSprite* frameSprite(const char* frame)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame)
               ? marmot::MMSprite::createWithSpriteFrameName(frame)
               : nullptr;
}

}  // namespace

LiudaoPlayBuf* LiudaoPlayBuf::create()
{
    return make<LiudaoPlayBuf>();
}

LiudaoPlayBuf::~LiudaoPlayBuf()
{
    MM_SAFE_RELEASE(m_infoNode);
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_plusNode);
}

bool LiudaoPlayBuf::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "infoNode") bindLayoutMember(m_infoNode, node, name);
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, name);
    else if (member == "plusNode") bindLayoutMember(m_plusNode, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler LiudaoPlayBuf::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "onPlayBuf") return menu_selector(LiudaoPlayBuf::onPlayBuf);
    return nullptr;
}

void LiudaoPlayBuf::onEnter()
{
    marmot::MMNode::onEnter();
    optInfoNode();
    optBtnNode();
    optPlusNode();
}

// The price in stars by offer position, not by buff kind. Both the button's look and the tap check
// use it, so they agree. Other tags cost 0, but optBtnNode only looks up 0 to 2.
int LiudaoPlayBuf::getNeedCnt(int tag)
{
    switch (tag) {
    case 0: return 3;
    case 1: return 15;
    case 2: return 30;
    default: return 0;
    }
}

// The frame numbers do not follow the kinds (kind 0 uses 002, kind 2 uses 001), so the name cannot
// be computed from the kind. The empty result for an unknown kind makes optBtn leave the picture
// alone.
std::string LiudaoPlayBuf::getIconImg(int kind)
{
    switch (kind) {
    case 0: return "ft_liudao_002.png";
    case 1: return "ft_liudao_003.png";
    case 2: return "ft_liudao_001.png";
    case 3: return "ft_liudao_004.png";
    default: return "";
    }
}

void LiudaoPlayBuf::optInfoNode()
{
    showFloorCounters(m_infoNode);
}

void LiudaoPlayBuf::optPlusNode()
{
    showBuffPercents(m_plusNode);
}

void LiudaoPlayBuf::optBtnNode()
{
    for (int t = 0; t < 3; ++t) {
        if (marmot::MMNode* offer = m_btnNode ? m_btnNode->getChildByTag(t) : nullptr) optBtn(offer);
    }
}

// Child 0 holds the picture and child 1 the menu. A missing picture does not stop the button from
// being set up, but a missing menu or item ends the work early.
void LiudaoPlayBuf::optBtn(marmot::MMNode* offer)
{
    const int t = offer->getTag();
    const std::string icon = getIconImg(manager()->m_buffChoice[t]);
    marmot::MMNode* head = offer->getChildByTag(0);
    auto* sprite = head ? dynamic_cast<marmot::MMSprite*>(head->getChildByTag(1)) : nullptr;
    if (sprite && !icon.empty() && marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(icon.c_str()))
        sprite->initWithSpriteFrameName(icon.c_str());
    marmot::MMNode* holder = offer->getChildByTag(1);
    auto* menu = holder ? dynamic_cast<marmot::MMMenu*>(holder->getChildByTag(0)) : nullptr;
    if (menu == nullptr) return;
    menu->setTouchPriority(kButtonPriority);
    if (menu->getChildrenCount() == 0) return;
    auto* item = dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
    if (item == nullptr) return;
    // The item stays enabled either way: a tap on an offer too dear explains why.
    const bool affordable = manager()->m_remainingStars >= getNeedCnt(t);
    // Having exactly the price is enough: with 15 stars left, offers 0 and 1 (3 and 15) look
    // normal and offer 2 (30) looks disabled.
    if (marmot::MMSprite* normal = frameSprite(affordable ? "bt_normal_001.png" : "bt_disable_001.png"))
        item->setNormalImage(normal);
    if (marmot::MMSprite* selected = frameSprite(affordable ? "bt_down_001.png" : "bt_disable_001.png"))
        item->setSelectedImage(selected);
    // onPlayBuf gets only the item as sender, so the offer's position has to be stored on it.
    item->setTag(t);
}

void LiudaoPlayBuf::onPlayBuf(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    if (item == nullptr) return;
    const int t = item->getTag();
    // Because items of unaffordable offers still take taps, the price is checked again here
    // against the current stars. With 14 left, offer 1 at 15 shows the message and posts nothing.
    if (manager()->m_remainingStars < getNeedCnt(t)) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("星星不够");
        return;
    }
    // Posts the offer's position as text, such as "2" for the third offer, and not the kind held
    // in m_buffChoice.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "UI_LIUDAO_CHOICEBUF", marmot::MMString::createWithFormat("%d", t));
}
