/*
 * Fills the item detail popup and carries out its buttons. The layout reader binds the nodes and
 * then calls onNodeLoaded, which prepares the frame; afterwards a caller fills the popup through
 * setData or setDataOfTemplate, which share setDataBase. The record in m_pItem is what the right
 * button later acts on, and m_bOwned tells whether it is the player's own stack. A press on that
 * button leads either to a panel change message or, by operation code, to the chest, use or rename
 * step.
 */
#include "Classes/ui/panel/bag/ItemInfo.h"

#include <cstdio>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/bag/ItemActions.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

typedef CommonInfo::Callback Callback;

void toast(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

}  // namespace

ItemInfo::~ItemInfo()
{
    MM_SAFE_RELEASE(middleNode);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(des);
    MM_SAFE_RELEASE(m_sIconBg);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_sCountBG);
    MM_SAFE_RELEASE(m_lCountLabel);
    MM_SAFE_RELEASE(m_pItem);
}

void ItemInfo::keep(sClient::Item* item)
{
    // Retaining comes before releasing: when the same record is passed again, releasing first
    // could free it while it is still needed.
    if (item) item->retain();
    MM_SAFE_RELEASE(m_pItem);
    m_pItem = item;
}

ItemInfo* ItemInfo::create()
{
    auto* popup = new ItemInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    // The popup is handed out autoreleased, so a caller must add it to a node or retain it to keep
    // it beyond the current frame.
    popup->autorelease();
    return popup;
}

bool ItemInfo::init()
{
    if (!TipLayer::init()) return false;
    // Stays false until setData finds a stack of the item's type in the bag.
    m_bOwned = false;
    return true;
}

void ItemInfo::onEnter()
{
    TipLayer::onEnter();
}

void ItemInfo::onExit()
{
    TipLayer::onExit();
}

void ItemInfo::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // The dispatcher serves lower numbers first, so the frame's buttons get a touch before the
    // popup's own layer does: -200 here gives the frame -201.
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
}

bool ItemInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // False tells the reader that the member was not taken here; the target check keeps out names
    // meant for another owner.
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "middleNode") bindLayoutMember(middleNode, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "des") bindLayoutMember(des, node, member);
    else if (key == "m_sIconBg") bindLayoutMember(m_sIconBg, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "m_sCountBG") bindLayoutMember(m_sCountBG, node, member);
    else if (key == "m_lCountLabel") bindLayoutMember(m_lCountLabel, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler ItemInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    // The layout's buttons do not resolve through this class; presses arrive through the callbacks
    // registered on m_pInfo.
    return nullptr;
}

marmot::extension::SEL_CCControlHandler ItemInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void ItemInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo == nullptr) return;
    m_pInfo->setSubTitle("", false);
    m_pInfo->setTitle("道具信息", true);
    m_pInfo->setInfoUIType(3);
    m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&ItemInfo::callBackCloseBtn));
    m_pInfo->setInfoName("ItemInfo");
}

// Requires a non-null item, which is read without a check; setData and setDataOfTemplate both test
// it before calling.
void ItemInfo::setDataBase(sClient::Item* item)
{
    keep(item);
    if (name) name->setString(item->name.c_str());
    if (des) des->setString(item->description.c_str());
    if (m_sIcon) {
        const std::string frame = UIHelper::getCodeByType(1, item->code, "image/element/character/renwu/");
        // When the cache has no frame of that name, the icon keeps the picture it had.
        if (auto* sprite = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str())) {
            m_sIcon->setDisplayFrame(sprite);
        }
    }
    Person* me = itemactions::player("ItemInfo");
    // The count comes from a lookup by type id, not from the record passed in, so a template also
    // shows what the player holds of that type. With no such stack, or no player record, the count
    // and its background are hidden.
    sClient::Item* owned = me ? me->getItemByType(item->id) : nullptr;
    if (m_sCountBG) m_sCountBG->setVisible(owned != nullptr);
    if (m_lCountLabel) {
        m_lCountLabel->setVisible(owned != nullptr);
        if (owned) m_lCountLabel->setString(UIHelper::shownFigure(owned->count).c_str());
    }
    UIHelper::setQualityBgFrame(item->quality, m_sIconBg, m_sIcon);
}

void ItemInfo::setData(sClient::Item* item, bool showButtons)
{
    if (item == nullptr) return;
    setDataBase(item);
    const int code = strtoi(item->operation);
    if (m_pInfo) {
        // Codes 1 to 4 are the ones the switch in callBackRightBtn acts on, and they select button
        // type 2; others, such as 0 or 6, select type 1.
        m_pInfo->setInfoBtnType(code >= 1 && code <= 4 ? 2 : 1);
        // All three buttons are wired whatever the type, so the changes to type 1 or 0 further
        // down need no more setup.
        m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&ItemInfo::callBackRightBtn));
        m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&ItemInfo::callBackLeftBtn));
        m_pInfo->setMiddleBtnCallBack(this, static_cast<Callback>(&ItemInfo::callBackCloseBtn));
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
        m_pInfo->setLabelString(CommonInfo_BtnLeft, "关闭");
        m_pInfo->setLabelString(CommonInfo_BtnRight, itemactions::operationCaption(code));
    }
    Person* me = itemactions::player("ItemInfo");
    sClient::Item* owned = me ? me->getItemByType(item->id) : nullptr;
    m_bOwned = owned != nullptr;
    // From here the popup acts on the player's record. The swap drops the popup's hold on the item
    // passed in, so nothing below may read that item.
    if (owned) keep(owned);
    // A stack counted at 0 or less offers no use.
    if (owned && strtoi(owned->count) <= 0 && m_pInfo) m_pInfo->setInfoBtnType(1);
    // Runs last so that a caller who wants no buttons overrides both choices made above.
    if (!showButtons && m_pInfo) m_pInfo->setInfoBtnType(0);
}

void ItemInfo::setDataOfTemplate(sClient::Item* item)
{
    if (item == nullptr) return;
    setDataBase(item);
    if (m_pInfo) {
        // Only the middle button is given a callback here, and it closes the popup.
        m_pInfo->setInfoBtnType(1);
        m_pInfo->setMiddleBtnCallBack(this, static_cast<Callback>(&ItemInfo::callBackCloseBtn));
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
    }
}

void ItemInfo::callBackLeftBtn(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

void ItemInfo::callBackCloseBtn(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

sClient::Item* ItemInfo::ownedNow()
{
    Person* me = itemactions::player("ItemInfo");
    // The lookup is by instance id, unlike the one by type in setData, so another stack of the
    // same type does not stand in for the one shown.
    sClient::Item* owned = me && m_pItem ? me->getItemByID(m_pItem->instanceId) : nullptr;
    if (owned != nullptr) return owned;
    toast("还没有拥有该道具");
    // Closed from inside its own button: it lives to the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    return nullptr;
}

void ItemInfo::callBackRightBtn(marmot::MMObject* sender)
{
    if (m_pItem == nullptr) return;
    // The actions on the player's own stack act on it as the bag holds it now.
    if (m_bOwned && strtoi(m_pItem->panelType) <= 0 && ownedNow() == nullptr) return;
    const int code = strtoi(m_pItem->operation);
    if (code <= 0) return;
    // A positive panel type wins over the operation code: with code 2 and panel type 7, the
    // message carries 7 and no use command is sent.
    if (strtoi(m_pItem->panelType) > 0) {
        GameInfo* info = GameInfo::getInstance();
        // Observers run inside postNotification, so the sub-index and the flag must be set before
        // it to be in place when they do.
        info->setXianyouSubIndex(strtoi(m_pItem->panelTab));
        info->setIsSetChangeOffSet(false);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(strtoi(m_pItem->panelType)));
        return;
    }
    switch (code) {
    case 1:
    case 3: openInBatchLogic(sender); break;
    case 2: useItemLogic(sender); break;
    case 4: changeNameLogic(sender); break;
    // Codes from 5 up do nothing when the item has no panel type.
    default: break;
    }
}

void ItemInfo::openInBatchLogic(marmot::MMObject*)
{
    // The item is handed over before the popup is removed, since removal may free the popup and
    // with it the reference in m_pItem.
    itemactions::openChest(m_pItem);
    removeFromParentAndCleanup(true);
}

void ItemInfo::useItemLogic(marmot::MMObject*)
{
    if (!m_bOwned) {
        toast("还没有拥有该道具");
        return;
    }
    // Closes only when the command was sent; after a refusal, such as too low a level, the popup
    // stays open.
    if (itemactions::useItem(m_pItem, itemactions::player("ItemInfo"))) removeFromParentAndCleanup(true);
}

void ItemInfo::changeNameLogic(marmot::MMObject*)
{
    Person* me = itemactions::player("ItemInfo");
    // Any stack of the type is enough here, and the popup stays open whether the message is posted
    // or the toast is shown.
    if (me && me->getItemByType(m_pItem->id)) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowChangeNameInfo");
        return;
    }
    // A string, not a fixed buffer: a long item name is shown whole.
    toast(m_pItem->name + "数量不足，请去商城购买。");
}

ItemInfoLoader* ItemInfoLoader::loader()
{
    auto* loader = new ItemInfoLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* ItemInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ItemInfo::create();
}
