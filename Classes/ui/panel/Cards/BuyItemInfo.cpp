/*
 * Asks how many pieces of a good to buy, shows the total and sends the purchase command to the
 * server. An opener loads the layout through the loader and calls setData, which fixes the price,
 * currency and cap; the count buttons then change m_count and redraw the total through setCount.
 * For a good from the sale list the dialog also follows list updates while on stage: a replaced
 * entry is shown anew, and a vanished one closes the dialog. callBackOK repeats that check before
 * it compares the balance and sends.
 */
#include "Classes/ui/panel/Cards/BuyItemInfo.h"
#include "Classes/framework/utils/UIHelper.h"

#include <cstdio>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// The price getters return references, so their empty answer needs an object that outlives the
// call.
const std::string kEmpty;

void toast(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

// The two shop goods whose purchases the device counts.
LimitType limitOf(const sClient::Item* item, bool* counted)
{
    *counted = true;
    // The goods are recognised by their displayed name, so a renamed good would no longer be
    // counted. The returned type means something only when counted is true.
    if (item->name == "黄金宝箱") return LimitType_BuyTreasure;
    if (item->name == "黄金钥匙") return LimitType_BuyKey;
    *counted = false;
    return LimitType_Count;
}

}  // namespace

BuyItemInfo::~BuyItemInfo()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_lCotent);
    MM_SAFE_RELEASE(m_lItemCount);
    MM_SAFE_RELEASE(m_lItemDollar);
    MM_SAFE_RELEASE(m_pGoldSprite);
    MM_SAFE_RELEASE(m_pMenu);
    // The item is held like the layout nodes, since its prices and id are read on later taps and
    // list updates.
    MM_SAFE_RELEASE(m_pItem);
}

BuyItemInfo* BuyItemInfo::create()
{
    auto* dialog = new BuyItemInfo();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool BuyItemInfo::init()
{
    if (!CommonLayer::init()) return false;
    setTouchEnabled(true);
    // Set before setData, whose closing setCount call shows the total for this one piece. Currency
    // 0 stands for ingots and 1 for silver.
    m_count = 1;
    m_price = 0;
    m_currency = 0;
    return true;
}

void BuyItemInfo::onEnter()
{
    marmot::MMLayer::onEnter();
    // Listens only while on stage; onExit must remove the observer, or an update could call a
    // dialog that no longer exists.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(BuyItemInfo::saleListChanged), "UIUpdateSaleList", nullptr);
}

void BuyItemInfo::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateSaleList");
    marmot::MMLayer::onExit();
}

void BuyItemInfo::registerWithTouchDispatcher()
{
    // The last argument makes the dialog swallow the touches it claims. As mmTouchBegan claims
    // them all, nothing with a higher number gets a touch while the dialog is open.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -1024, true);
}

bool BuyItemInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void BuyItemInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void BuyItemInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

bool BuyItemInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (member == "m_lCotent") bindLayoutMember(m_lCotent, node, name);
    else if (member == "m_lItemCount") bindLayoutMember(m_lItemCount, node, name);
    else if (member == "m_lItemDollar") bindLayoutMember(m_lItemDollar, node, name);
    else if (member == "m_pGoldSprite") bindLayoutMember(m_pGoldSprite, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler BuyItemInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    // The four count buttons share this handler and are told apart by their tags.
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(BuyItemInfo::callBackBtn);
    return nullptr;
}

void BuyItemInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Far below the dialog's own -1024, so the count buttons are asked before the dialog swallows
    // the touch.
    if (m_pMenu) m_pMenu->setTouchPriority(-2049);
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(3);
    m_pInfo->setInfoBtnType(2);
    m_pInfo->setTitle("购买物品", true);
    m_pInfo->setSubTitle("", false);
    // The frame stores handlers as its own Callback type, so the member pointers need a cast. The
    // left and close buttons share this one, and neither sends anything.
    auto cancel = static_cast<CommonInfo::Callback>(&BuyItemInfo::callBackCancel);
    m_pInfo->setBtnCallBack(CommonInfo_BtnLeft, this, cancel);
    m_pInfo->setBtnCallBack(CommonInfo_BtnClose, this, cancel);
    m_pInfo->setBtnCallBack(CommonInfo_BtnRight, this, static_cast<CommonInfo::Callback>(&BuyItemInfo::callBackOK));
    m_pInfo->showDownBg(true);
    m_pInfo->setLabelString(CommonInfo_BtnLeft, "取消");
    m_pInfo->setLabelString(CommonInfo_BtnRight, "确定");
}

void BuyItemInfo::msgBoxCallBackOK(marmot::MMObject*) {}

void BuyItemInfo::msgBoxCallBackCancel(marmot::MMObject*) {}

void BuyItemInfo::msgBoxCallBackClose(marmot::MMObject*) {}

// The sale price counts only if the dialog was opened as a sale and the record really is a sale
// entry. With dollar "100" and saleDollar "80" a sale gives "80", otherwise "100". The reference
// points into the held item, so it must not be kept across a change of m_pItem.
const std::string& BuyItemInfo::ingotPrice() const
{
    if (m_pItem == nullptr) return kEmpty;
    if (m_sale) {
        if (auto* entry = dynamic_cast<sClient::SaleItemData*>(m_pItem)) return entry->saleDollar;
    }
    return m_pItem->dollar;
}

// Follows the same choice as ingotPrice, for the silver fields.
const std::string& BuyItemInfo::silverPrice() const
{
    if (m_pItem == nullptr) return kEmpty;
    if (m_sale) {
        if (auto* entry = dynamic_cast<sClient::SaleItemData*>(m_pItem)) return entry->saleCoin;
    }
    return m_pItem->price;
}

void BuyItemInfo::setData(sClient::Item* item, int kind, int cap, bool sale)
{
    if (item == nullptr) {
        marmot::MMLog("BuyItemInfo: no item to buy");
        return;
    }
    // The item and m_sale must be in place before the price getters are called below, because they
    // read both.
    keepRecord(m_pItem, item);
    m_kind = kind;
    m_cap = cap;
    m_sale = sale;
    auto* entry = dynamic_cast<sClient::SaleItemData*>(item);
    if (sale && entry == nullptr)
        marmot::MMLog("BuyItemInfo: %s is no sale entry; its shop prices count", item->id.c_str());
    // An empty id marks a purchase that does not depend on the sale list; callBackOK and
    // saleListChanged then skip the check for a current entry.
    m_saleEntryId = kind != 0 && entry != nullptr ? entry->buyID : "";
    bool counted = false;
    const LimitType limit = limitOf(item, &counted);
    // For the two counted goods the remaining number from GameLimit replaces the cap the opener
    // passed.
    if (counted) m_cap = GameLimit::getInstance()->getRemaindCount(limit);
    dealWithData(ingotPrice(), silverPrice());
    setContent(item->name);
    // Comes after dealWithData, since the total and its colour depend on the price and currency
    // set there.
    setCount(m_count);
}

void BuyItemInfo::dealWithData(const std::string& ingots, const std::string& silver)
{
    const char* frame = nullptr;
    // Ingots win when both prices are positive: "30" and "500" give a price of 30 with currency 0.
    // Silver is looked at only when the ingot price is not above zero.
    if (strtoi(ingots) > 0) {
        m_price = strtoi(ingots);
        m_currency = 0;
        frame = "bg_016.png";
    } else if (strtoi(silver) > 0) {
        m_price = strtoi(silver);
        m_currency = 1;
        frame = "bg_017.png";
    }
    if (m_pGoldSprite == nullptr) return;
    if (frame) {
        // A frame that is not loaded leaves the sprite with its present picture.
        if (auto* found = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame))
            m_pGoldSprite->setDisplayFrame(found);
    }
    m_pGoldSprite->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
}

void BuyItemInfo::setContent(const std::string& name)
{
    if (m_lCotent) m_lCotent->setString(("你确定要购买" + name + "吗？").c_str());
}

std::string BuyItemInfo::totalText(long long total)
{
    char text[48];
    // Whole division drops the remainder, so the label is rounded down: 9999 stays "9999", 123456
    // becomes "12万" and 250000000 becomes "2亿".
    if (total >= 100000000LL) std::snprintf(text, sizeof text, "%lld亿", total / 100000000LL);
    else if (total >= 10000LL) std::snprintf(text, sizeof text, "%lld万", total / 10000LL);
    else std::snprintf(text, sizeof text, "%lld", total);
    return text;
}

// Only redraws the labels; callers change m_count themselves beforehand.
void BuyItemInfo::setCount(int count)
{
    if (m_lItemCount) m_lItemCount->setString(UIHelper::shownFigure(std::to_string(count)).c_str());
    // 999 pieces at any 32-bit price stay inside 64 bits.
    const long long total = static_cast<long long>(count) * m_price;
    Person* me = PersonManager::shareManager()->getMe();
    // Without a player record the balance is 0, so a positive total shows in the warning colour.
    const long long balance = me ? strtoi(m_currency == 0 ? me->dollar : me->coin) : 0;
    if (m_lItemDollar == nullptr) return;
    // A total equal to the balance is still affordable: 3 pieces at 50 with a balance of 150 keep
    // the normal colour, 4 pieces do not.
    m_lItemDollar->setColor(total > balance ? marmot::mmc3(255, 60, 60) : marmot::mmc3(255, 250, 239));
    m_lItemDollar->setString(totalText(total).c_str());
}

void BuyItemInfo::callBackBtn(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int tag = button->getTag();
    // A cap of zero or less sets no limit of its own, which leaves kMaxCount as the upper bound.
    const bool capped = m_cap > 0;
    // Only the two adding buttons are stopped here; taking pieces away must stay possible at the
    // cap.
    if ((tag == 0 || tag == 1) && capped && m_count >= m_cap) {
        char text[96];
        std::snprintf(text, sizeof text, "该道具最多只能购买%d个", m_cap);
        toast(text);
        return;
    }
    switch (tag) {
    case 0: m_count += 1; break;
    case 1: m_count += 10; break;
    case 2: m_count -= 1; break;
    case 3: m_count -= 10; break;
    default: break;
    }
    // A step of ten may jump past the cap: with a cap of 15, going from 8 gives 18 and is cut to
    // 15 without a message. The next tap on an adding button then brings the message above.
    if ((tag == 0 || tag == 1) && capped && m_count > m_cap) m_count = m_cap;
    // Zero can be shown but not bought: 5 minus 10 becomes 0, and callBackOK refuses it.
    if ((tag == 2 || tag == 3) && m_count <= 0) m_count = 0;
    if (m_count > kMaxCount) {
        m_count = kMaxCount;
        toast("单次购买个数不能超过999个");
    }
    setCount(m_count);
}

void BuyItemInfo::callBackCancel(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

sClient::Item* BuyItemInfo::currentSaleEntry() const
{
    // A filled id implies that m_pItem is set, as setData assigns both from the same item; the
    // comparison of ids below relies on that.
    if (m_saleEntryId.empty()) return nullptr;
    auto* entry = listedRecord<sClient::SaleItemData>(ItemManager::shareManager()->getSaleItemList(), m_saleEntryId,
                                                      &sClient::SaleItemData::buyID);
    // The same id on another good is another offer.
    if (entry == nullptr || entry->id != m_pItem->id) return nullptr;
    return entry;
}

void BuyItemInfo::showSaleEntry(sClient::Item* entry)
{
    auto* sale = dynamic_cast<sClient::SaleItemData*>(entry);
    // Must precede the price getters, which read from m_pItem.
    keepRecord(m_pItem, entry);
    if (sale == nullptr) return;
    m_cap = strtoi(sale->saleremainingQuota);
    bool counted = false;
    const LimitType limit = limitOf(entry, &counted);
    if (counted) m_cap = GameLimit::getInstance()->getRemaindCount(limit);
    // The count is only ever lowered here: 5 chosen pieces with a new cap of 3 become 3, while a
    // larger cap leaves the choice alone.
    if (m_cap > 0 && m_count > m_cap) m_count = m_cap;
    dealWithData(ingotPrice(), silverPrice());
    setCount(m_count);
}

void BuyItemInfo::closeAsGone()
{
    marmot::MMLog("BuyItemInfo: sale entry %s (%s) is no longer on sale", m_saleEntryId.c_str(),
                  m_pItem ? m_pItem->id.c_str() : "?");
    toast(WordController::GetInstance()->GetWordByKey("SaleItemGone"));
    // Closed from inside a notification or a tap: the dialog lives to the
    // end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void BuyItemInfo::saleListChanged(marmot::MMObject*)
{
    if (m_saleEntryId.empty() || m_pItem == nullptr) return;
    if (sClient::Item* entry = currentSaleEntry()) {
        // Compares the records themselves, not their contents: a rebuilt list brings a new object
        // for the same offer, and its price or quota may differ.
        if (entry != m_pItem) showSaleEntry(entry);
        return;
    }
    closeAsGone();
}

void BuyItemInfo::callBackOK(marmot::MMObject*)
{
    if (m_pItem == nullptr) return;
    if (!m_saleEntryId.empty()) {
        // Bought as shown or not at all: the good's entry of the current list.
        sClient::Item* entry = currentSaleEntry();
        if (entry == nullptr) {
            closeAsGone();
            return;
        }
        if (entry != m_pItem) {
            // This tap only refreshes the price, cap and count; the player has to confirm again
            // after seeing them.
            showSaleEntry(entry);
            return;
        }
    }
    if (m_count < 1) {
        toast("数量至少为1个");
        return;
    }
    Person* me = PersonManager::shareManager()->getMe();
    int currency = 0;
    long long balance = 0;
    // Tests ingots before silver just as dealWithData does, so the balance is in the currency
    // m_price was taken from.
    if (strtoi(ingotPrice()) > 0) {
        balance = me ? strtoi(me->dollar) : 0;
    } else if (strtoi(silverPrice()) > 0) {
        currency = 1;
        balance = me ? strtoi(me->coin) : 0;
    }
    // Widened before the multiplication: a price of 3000000 times 999 is 2997000000, more than a
    // 32-bit int holds.
    if (balance < static_cast<long long>(m_price) * m_count) {
        // The shop and the bag report the shortage; any other opener lets the
        // server refuse.
        if (auto* shop = dynamic_cast<CardsPanel*>(getParent())) {
            shop->showRechargeCommand(currency);
            return;
        }
        if (auto* bag = dynamic_cast<BagPanel*>(getParent())) {
            bag->showRechargeCommand(currency);
            return;
        }
    }
    AnalyticsTracker* tracker = AnalyticsTracker::getInstance();
    std::string command;
    // Kind 0 names the good itself, as in "Buy 77 3" for three pieces of id 77. Other kinds send
    // the id of the sale entry, and the prefix in the tracker call keeps those purchases apart
    // from ordinary ones.
    if (m_kind == 0) {
        command = "Buy " + m_pItem->id + " " + std::to_string(m_count);
        tracker->setBuyItem(m_pItem->id, m_count);
    } else {
        auto* entry = dynamic_cast<sClient::SaleItemData*>(m_pItem);
        const std::string buyId = entry ? entry->buyID : m_pItem->id;
        command = "BuySaleItem " + buyId + " " + std::to_string(m_count);
        tracker->setBuyItem("BuySaleItem@" + buyId, m_count);
    }
    GameManager::shareManager()->sendMessage(command.c_str(), false);
    bool counted = false;
    const LimitType limit = limitOf(m_pItem, &counted);
    // Counted as soon as the command is handed over, without waiting for the server's answer.
    if (counted) GameLimit::getInstance()->addLimitCount(limit, m_count);
    // Stays last, because removal may free the dialog, and the steps above still read m_pItem and
    // m_count.
    removeFromParentAndCleanup(true);
}

BuyItemInfoLoader* BuyItemInfoLoader::loader()
{
    auto* made = new BuyItemInfoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* BuyItemInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // The dialog comes back without an item; until setData supplies one, callBackOK returns at
    // once.
    return BuyItemInfo::create();
}
