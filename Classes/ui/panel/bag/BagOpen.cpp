/*
 * Shows a chest with its possible rewards and opening costs, and sends the request to open one or
 * a batch. setData keeps the chest and its instance id, then rebuilds the icon, reward and button
 * parts; a bag update runs it again with the current record. Both opening handlers check the
 * limit, the bag, and then level and cost before they send. The m_opening flag links a sent
 * request to the next bag update, which uses it to tell the player's own opening from a chest that
 * vanished otherwise.
 */
#include "Classes/ui/panel/bag/BagOpen.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/bag/ItemActions.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The frame takes its button handlers as this one type; members of BagOpen do not convert to it by
// themselves, hence the casts in initBtnNode.
typedef CommonInfo::Callback Callback;

const char kIngotFrame[] = "bg_016.png";
// Told to the player both when a press finds the chest missing and when a bag update does.
const char kGone[] = "还没有拥有该道具";
const char kIconFolder[] = "image/element/character/renwu/";

marmot::MMSpriteFrame* frameNamed(const std::string& frame)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
}

void showFrame(marmot::MMSprite* sprite, const std::string& frame)
{
    // A missing sprite or an unknown frame name changes nothing, so callers need not check either.
    if (sprite == nullptr) return;
    if (marmot::MMSpriteFrame* found = frameNamed(frame)) sprite->setDisplayFrame(found);
}

// Gives null for a null parent, an absent tag or a node of another type. Lookups can therefore be
// chained, and only the last result needs a test.
template <typename T>
T* child(marmot::MMNode* parent, int tag)
{
    return parent ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
}

}  // namespace

BagOpen::BagOpen()
{
    // Registered at construction and not on entering the scene, so the destructor is the place
    // that has to undo it.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(BagOpen::updateUI),
                                                                         "uiUpdataBag", nullptr);
}

BagOpen::~BagOpen()
{
    // Done before anything is released, so that no bag update can reach a half-destroyed popup.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "uiUpdataBag");
    // The array is missing when the base init failed, because init creates it only after that.
    if (m_pAwardArray) {
        m_pAwardArray->removeAllObjects();
        m_pAwardArray->release();
    }
    MM_SAFE_RELEASE(m_iconNode);
    MM_SAFE_RELEASE(m_awardNode);
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(m_pItem);
}

BagOpen* BagOpen::create()
{
    auto* popup = new BagOpen();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool BagOpen::init()
{
    if (!TipLayer::init()) return false;
    m_pAwardArray = marmot::MMArray::create();
    // create returns an autoreleased array; this reference keeps it until the destructor, and
    // setData relies on it being there.
    m_pAwardArray->retain();
    return true;
}

void BagOpen::onEnter()
{
    TipLayer::onEnter();
}

void BagOpen::onExit()
{
    TipLayer::onExit();
}

void BagOpen::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority, false);
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

marmot::extension::SEL_CCControlHandler BagOpen::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

bool BagOpen::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    // Some layout names lack the field's prefix and need the field name spelled out, while the
    // others equal it and are passed on as they are. The parameter is called member because name
    // is a field here.
    const std::string key(member);
    if (key == "iconNode") bindLayoutMember(m_iconNode, node, "m_iconNode");
    else if (key == "awardNode") bindLayoutMember(m_awardNode, node, "m_awardNode");
    else if (key == "btnNode") bindLayoutMember(m_btnNode, node, "m_btnNode");
    else if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "m_sIconBG") bindLayoutMember(m_sIconBG, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler BagOpen::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "callBackIcon") == 0) return menu_selector(BagOpen::callBackIcon);
    return nullptr;
}

void BagOpen::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // This priority holds until setTipLayerTouchPriority sets another one.
    if (m_pMenu) m_pMenu->setTouchPriority(-2060);
    if (m_pInfo == nullptr) return;
    // Only what is the same for every chest is set here; the frame's buttons depend on the chest
    // and wait for initBtnNode.
    m_pInfo->setTitle("开启宝箱", true);
    m_pInfo->setInfoUIType(4);
    m_pInfo->setSubTitle("", false);
}

void BagOpen::msgBoxCallBackOK(marmot::MMObject*)
{
    // Reached from the message box that optError opens with this popup as its receiver. The
    // removal comes last, since it may drop the final reference to the popup.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowRechargeInActivity");
    removeFromParentAndCleanup(true);
}

// Declining the top-up leaves the popup open with its chest unchanged.
void BagOpen::msgBoxCallBackCancel(marmot::MMObject*) {}

void BagOpen::msgBoxCallBackClose(marmot::MMObject*) {}

void BagOpen::setData(sClient::Item* item)
{
    if (item == nullptr) return;
    // Kept alive while shown: a reply may drop the record from the bag first.
    item->retain();
    // The new record was retained first because updateUI may pass the very record already held;
    // releasing it first could destroy it.
    MM_SAFE_RELEASE(m_pItem);
    m_pItem = item;
    // The id is what chestGone and updateUI search the bag with, as a reloaded bag may hold the
    // same chest in a new record.
    m_sItemId = item->instanceId;
    initIconNode();
    initAwardNode();
    initBtnNode();
}

void BagOpen::initIconNode()
{
    // The layout's tags are 1 for the icon, 2 for the count and 3 for the description. m_pItem
    // must be set, which setData sees to.
    if (auto* text = child<marmot::MMLabelTTF>(m_iconNode, 3)) text->setString(m_pItem->description.c_str());
    if (auto* count = child<marmot::MMLabelTTF>(m_iconNode, 2)) count->setString(UIHelper::shownFigure(m_pItem->count).c_str());
    auto* icon = child<marmot::MMSprite>(m_iconNode, 1);
    showFrame(icon, UIHelper::getCodeByType(1, m_pItem->code, kIconFolder));
    if (name) name->setString(m_pItem->name.c_str());
    UIHelper::setQualityBgFrame(m_pItem->quality, m_sIconBG, icon);
}

void BagOpen::initAwardNode()
{
    // A bag update fills the list again, so the rewards of the previous pass have to go first.
    m_pAwardArray->removeAllObjects();
    // The chest's preview: the item table keeps it in step with what opening
    // gives.
    UIHelper::cutDownStr(m_pAwardArray, m_pItem->awardShowString);
    for (int i = 0; i < 5; ++i) {
        // Slot i is spread over three tags: the third reward has its icon at 12, its mark at 22
        // and its button at 2. The button's tag equals the reward's index, which callBackIcon
        // depends on.
        auto* icon = child<marmot::MMSprite>(m_awardNode, 10 + i);
        auto* mark = child<marmot::MMSprite>(m_awardNode, 20 + i);
        auto* button = child<marmot::MMMenuItemImage>(m_pMenu, i);
        // The index is tested before the array is read; a slot past the end, or an entry of
        // another type, counts as empty.
        auto* award = static_cast<unsigned int>(i) < m_pAwardArray->count()
                          ? dynamic_cast<AwardData*>(m_pAwardArray->objectAtIndex(static_cast<unsigned int>(i)))
                          : nullptr;
        if (award) {
            showOneAward(award, icon, button, mark);
            continue;
        }
        // An empty slot hides all its parts. The casts give the list one common pointer type.
        for (marmot::MMNode* node : {static_cast<marmot::MMNode*>(icon), static_cast<marmot::MMNode*>(button),
                                     static_cast<marmot::MMNode*>(mark)}) {
            if (node) node->setVisible(false);
        }
    }
}

void BagOpen::showOneAward(AwardData* award, marmot::MMSprite* icon, marmot::MMMenuItemImage* button,
                           marmot::MMSprite* mark)
{
    if (icon) {
        // The slot may have been hidden by an earlier chest or update, so its parts are turned on
        // again.
        icon->setVisible(true);
        showFrame(icon, UIHelper::getCodeByType(1, award->code, kIconFolder));
    }
    if (mark) mark->setVisible(true);
    if (button) button->setVisible(true);
    UIHelper::setQualityBgImage(award->quality, button, icon);
}

int BagOpen::batchCount() const
{
    const int count = strtoi(m_pItem->count);
    // With 23 chests this gives 10, with 4 it gives 4. The shown price, the cost check and the
    // sent request share this number, so they agree.
    return count < kBatchSize ? count : kBatchSize;
}

bool BagOpen::needsKey() const
{
    // Both an empty id and "0" mean that the chest opens without a key.
    return !m_pItem->consumeItemId.empty() && m_pItem->consumeItemId != "0";
}

void BagOpen::showCost(marmot::MMNode* group, const std::string& frame, float scale, const std::string& text)
{
    auto* icon = child<marmot::MMSprite>(group, 0);
    auto* label = child<marmot::MMLabelTTF>(group, 1);
    // A null group also ends here, because child finds nothing in it; below this line group is
    // known to be valid.
    if (icon == nullptr || label == nullptr) return;
    showFrame(icon, frame);
    icon->setScale(scale);
    icon->setAnchorPoint(marmot::MMPoint(0, 0));
    icon->setPosition(marmot::MMPoint(0, 0));
    label->setString(text.c_str());
    // The content size ignores the scale, so it is multiplied in. An icon 80 wide at scale 0.5
    // puts the text at 42, and a text 30 wide then makes the group 72 wide.
    const float x = icon->getContentSize().width * scale + 2;
    label->setPosition(marmot::MMPoint(x, 18));
    group->setContentSize(marmot::MMSize(x + label->getContentSize().width, 36));
}

void BagOpen::initBtnNode()
{
    if (m_pInfo == nullptr) return;
    m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&BagOpen::onClose));
    auto* onceCost = child<marmot::MMNode>(m_btnNode, 0);
    auto* batchCost = child<marmot::MMNode>(m_btnNode, 1);
    // A chest that allows batches gets a left and a right button; others get a single middle
    // button, with the one cost group moved to x 0.
    if (m_pItem->canOpenBatch) {
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&BagOpen::onOnce));
        m_pInfo->setLabelString(CommonInfo_BtnLeft, "开启1次");
        m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&BagOpen::onBatch));
        m_pInfo->setLabelString(CommonInfo_BtnRight, "开启10次");
    } else {
        if (onceCost) onceCost->setPositionX(0);
        m_pInfo->setInfoBtnType(1);
        m_pInfo->setMiddleBtnCallBack(this, static_cast<Callback>(&BagOpen::onOnce));
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "开启1次");
    }
    const bool key = needsKey();
    // A chest without a key shows no cost at all, and the batch cost also needs a chest that
    // allows batches.
    if (onceCost) onceCost->setVisible(key);
    if (batchCost) batchCost->setVisible(key && m_pItem->canOpenBatch);
    if (key) {
        const int n = batchCount();
        Person* me = itemactions::player("BagOpen");
        sClient::Item* owned = me ? me->getItemByType(m_pItem->consumeItemId) : nullptr;
        marmot::MMNode* onceGroup = child<marmot::MMNode>(onceCost, 0);
        marmot::MMNode* batchGroup = child<marmot::MMNode>(batchCost, 0);
        if (owned) {
            const std::string keyFrame = UIHelper::getCodeByType(1, owned->code, kIconFolder);
            const int keys = strtoi(owned->count);
            showCost(onceGroup, keyFrame, 0.5f, "1/" + owned->count);
            // A batch is shown either wholly in keys or wholly in ingots. For 10 chests with 4
            // keys at a price of 20 it shows 200 ingots; with 12 keys it shows "10/12".
            if (keys < n) {
                showCost(batchGroup, kIngotFrame, 1.0f, std::to_string(n * strtoi(owned->dollar)));
            } else {
                showCost(batchGroup, keyFrame, 0.5f, std::to_string(n) + "/" + owned->count);
            }
        } else {
            // Without a key stack in the bag there is no record to read a price from, so it comes
            // from the item table.
            const sClient::Item* keyKind = ItemManager::shareManager()->getItemByType(m_pItem->consumeItemId);
            const int price = keyKind ? strtoi(keyKind->dollar) : 0;
            showCost(onceGroup, kIngotFrame, 1.0f, std::to_string(price));
            showCost(batchGroup, kIngotFrame, 1.0f, std::to_string(n * price));
        }
        if (m_pItem->canOpenBatch) {
            // The positions are read after setInfoBtnType has chosen the two-button form, so each
            // cost lines up with its own button.
            if (onceCost && m_pInfo->getBtnByType(CommonInfo_BtnLeft)) {
                onceCost->setPositionX(m_pInfo->getBtnByType(CommonInfo_BtnLeft)->getPositionX());
            }
            if (batchCost && m_pInfo->getBtnByType(CommonInfo_BtnRight)) {
                batchCost->setPositionX(m_pInfo->getBtnByType(CommonInfo_BtnRight)->getPositionX());
            }
        }
    }
    if (m_pItem->canOpenBatch) {
        char caption[32];
        // The caption names the batch size and not the chests left: with 4 chests it still says
        // 10, while batchCount limits the request to 4.
        std::snprintf(caption, sizeof(caption), "开启%d次", kBatchSize);
        m_pInfo->setLabelString(CommonInfo_BtnRight, caption);
    }
}

bool BagOpen::chestGone()
{
    Person* me = itemactions::player("BagOpen");
    // A missing player counts as a missing chest, so nothing is sent in that state either.
    if (me != nullptr && me->getItemByID(m_sItemId) != nullptr) return false;
    marmot::MMLog("BagOpen: chest %s is no longer in the bag", m_sItemId.c_str());
    ItemScreens::toast(kGone);
    // Closed from inside its own button: it lives to the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    return true;
}

void BagOpen::onOnce(marmot::MMObject*)
{
    // The checks that can stop an opening all come before the send, so a refused press neither
    // reaches the server nor uses up the limit.
    if (m_pItem == nullptr || GameLimit::getInstance()->isLimit(LimitType_OpenTreasureOne, true)) return;
    if (chestGone()) return;
    if (optError(0)) return;
    GameManager::shareManager()->sendMessage("UseItem " + m_pItem->instanceId, false);
    // Tells updateUI that the next bag update follows from this press, so a vanished chest is no
    // surprise.
    m_opening = true;
    GameLimit::getInstance()->addLimitCount(LimitType_OpenTreasureOne, 1);
}

void BagOpen::onBatch(marmot::MMObject*)
{
    if (m_pItem == nullptr || GameLimit::getInstance()->isLimit(LimitType_OpenTreasureTen, true)) return;
    if (chestGone()) return;
    if (optError(1)) return;
    GameManager::shareManager()->sendMessage(
        "UseItemInBatch " + m_pItem->instanceId + " " + std::to_string(batchCount()), false);
    m_opening = true;
    GameLimit::getInstance()->addLimitCount(LimitType_OpenTreasureTen, 1);
}

bool BagOpen::optError(int batch)
{
    Person* me = itemactions::player("BagOpen");
    if (me == nullptr) return true;
    // Levels are held as text and compared as numbers; as text, "9" would rank above "10".
    if (strtoi(m_pItem->useLv) > strtoi(me->level)) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("主角等级不足，无法开启");
        return true;
    }
    if (!needsKey()) return false;
    const int n = batchCount();
    int cost = 0;
    if (sClient::Item* owned = me->getItemByType(m_pItem->consumeItemId)) {
        const int keys = strtoi(owned->count);
        // A batch short of keys is priced whole in ingots.
        if (keys < n) cost = batch ? strtoi(owned->dollar) * n : (keys < 1 ? strtoi(owned->dollar) : 0);
    } else {
        const sClient::Item* keyKind = ItemManager::shareManager()->getItemByType(m_pItem->consumeItemId);
        cost = (keyKind ? strtoi(keyKind->dollar) : 0) * (batch ? n : 1);
    }
    // With 10 chests, 4 keys and a price of 20, a batch costs 200 while a single opening costs 0
    // and passes; with no keys left the single one costs 20.
    if (strtoi(me->dollar) >= cost) return false;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    // The call returns true at once and the opening is dropped; the player's answer arrives later
    // through the msgBoxCallBack methods.
    boxes->setMsg("你的元宝数量不足，无法开启，是否立即充值？", 1, this, true, false);
    boxes->setMsgLabel("系统提示", "去充值", "取 消");
    return true;
}

void BagOpen::onClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

void BagOpen::callBackIcon(marmot::MMObject* button)
{
    auto* node = dynamic_cast<marmot::MMNode*>(button);
    // The tag serves as the index into the reward list, so negative tags and those past the end
    // are turned away before the array is read.
    if (node == nullptr || node->getTag() < 0 || static_cast<unsigned int>(node->getTag()) >= m_pAwardArray->count()) {
        return;
    }
    auto* award = dynamic_cast<AwardData*>(m_pAwardArray->objectAtIndex(static_cast<unsigned int>(node->getTag())));
    if (award) UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
}

void BagOpen::updateUI(marmot::MMObject*)
{
    Person* me = itemactions::player("BagOpen");
    sClient::Item* found = me ? me->getItemByID(m_sItemId) : nullptr;
    // The bag after the player's own opening: its last chest going is his doing.
    const bool opened = m_opening;
    // Cleared on the first update after a press, so that a later loss of the chest is reported to
    // the player again.
    m_opening = false;
    if (found) {
        // Besides the new count this refreshes the rewards and prices, as the number of chests and
        // keys may both have changed.
        setData(found);
    } else {
        // The last chest is gone: opened by the player (its awards show), or
        // taken by a list the server pushed, which the player is told.
        if (!opened) {
            marmot::MMLog("BagOpen: chest %s left the bag", m_sItemId.c_str());
            ItemScreens::toast(kGone);
        }
        // Removal may free the popup while the notification is still being
        // delivered; the pool frees it after.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

BagOpenLoader* BagOpenLoader::loader()
{
    auto* loader = new BagOpenLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* BagOpenLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return BagOpen::create();
}
