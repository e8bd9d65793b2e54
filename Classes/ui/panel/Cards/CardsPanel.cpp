/*
 * Runs the shop as a single table view whose list, row type and geometry are swapped for each tab.
 * A tab press is stored in GameInfo and goes through refreshPanel, which starts or stops the sale
 * countdown before it reloads the table. Server data arrives as notifications, whose handlers
 * rebuild the goods lists or take over the sale list and then refresh a tab. The number of sub-UIs
 * decides whether the sale tab may be shown, so it has to change before the tab bar and the table
 * do. Rows call back into the panel for their dialogs, and the scroll offset is parked in GameInfo
 * meanwhile.
 */
#include "Classes/ui/panel/Cards/CardsPanel.h"

#include <cstdio>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/ui/panel/Cards/BuyItemInfo.h"
#include "Classes/ui/panel/Cards/ShilianchouLayer.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/Recharge/RechargeInfo.h"
#include "Classes/ui/panel/bag/ItemInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

const char kSheet[] = "image/ui/shop/shop.plist";
const char kTexture[] = "image/ui/shop/shop.png";
// Index of the sale entries in kTabs and listOf; refreshPanel accepts it only while the sub-UI
// count is 4.
constexpr int kSaleTab = 3;
// The first type id the goods scan looks at.
constexpr int kFirstGoodsId = 40001;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// The caller owns one reference to the returned array; for the three lists made in init, the
// destructor gives it back.
marmot::MMArray* retainedArray()
{
    marmot::MMArray* list = marmot::MMArray::create();
    list->retain();
    return list;
}

float globalOffset()
{
    return AutoLayer::shared()->getGlobalOffset();
}

// What refreshPanel hands to the table view when a tab is chosen.
struct TabGeometry {
    marmot::MMSize cell;
    marmot::MMSize view;
    marmot::MMPoint position;
    CellType type;
    bool automaticHeight;
};

// Indexed by tab, so the order must match listOf and the captions in initHeadMenu. The view
// heights follow from the rows: three companion rows of 248 make exactly 744, five rows of 150
// make 750, and the sale tab's 4.9 rows make 735.
const TabGeometry kTabs[] = {
    {marmot::MMSize(650, 248), marmot::MMSize(650, 744), marmot::MMPoint(-325, -392), CellType_CardsCell, true},
    {marmot::MMSize(606, 150), marmot::MMSize(606, 750), marmot::MMPoint(-303, -400), CellType_ShopCell, false},
    {marmot::MMSize(606, 150), marmot::MMSize(606, 750), marmot::MMPoint(-303, -400), CellType_GiftsCell, false},
    {marmot::MMSize(606, 150), marmot::MMSize(606, 150 * 4.9f), marmot::MMPoint(-303, -400), CellType_SaleItemCell,
     false},
};

}  // namespace

// Also runs when init fails early, hence the null checks on the lists. The sale list is left alone
// because ItemManager owns it.
CardsPanel::~CardsPanel()
{
    if (m_observing) observe(false);
    for (marmot::MMArray* list : {m_pCardsArray, m_pItemsArray, m_pGiftsArray}) {
        if (list) {
            list->removeAllObjects();
            list->release();
        }
    }
    for (int tag = 0; tag <= 3; ++tag) removeChildByTag(tag, true);
    // Counterpart of the loading in init. Frames and texture sit in two caches under different
    // keys, so each has to be dropped separately.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(kTexture);
}

CardsPanel* CardsPanel::create()
{
    auto* panel = new CardsPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// The order matters: the frames must be cached before initTopUI looks them up, and the arrays must
// exist before initGoodsData fills them.
bool CardsPanel::init()
{
    if (!MMPanel::init()) return false;
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    setSubUICount(3);
    setPanelType(PanelType_Macket);
    initTopUI();
    m_pCardsArray = retainedArray();
    m_pItemsArray = retainedArray();
    m_pGiftsArray = retainedArray();
    // The sub-UI count is still 3 here, which yields "0", "1" and "2", the grades a companion row
    // expects from its data. This runs once, so a sale tab added later brings no extra grade row.
    for (int grade = 0; grade < getSubUICount(); ++grade)
        m_pCardsArray->addObject(marmot::MMString::create(std::to_string(grade)));
    initGoodsData();
    m_pTableView = MMTableViewLayer::create();
    addChild(m_pTableView);
    m_pTableView->setTouchPriority(-512);
    // Comes last because the handlers use the lists and the table view without checking that they
    // exist.
    observe(true);
    return true;
}

// Adds or removes all four observers together. m_observing records the state, so the destructor
// does not repeat a removal already done in onExit, yet still cleans up a panel that was never
// shown.
void CardsPanel::observe(bool on)
{
    m_observing = on;
    if (!on) {
        // These names must mirror the registrations below; a notification added there but not here
        // would stay registered after the panel has gone.
        for (const char* name : {"UICardsUpdate", "UIUpdataBoughtVIPGift", "uiUpdataBag", "UIUpdateSaleList"})
            centre()->removeObserver(this, name);
        return;
    }
    centre()->addObserver(this, callfuncO_selector(CardsPanel::updataUI), "UICardsUpdate", nullptr);
    centre()->addObserver(this, callfuncO_selector(CardsPanel::updateBoughtVipGift), "UIUpdataBoughtVIPGift", nullptr);
    centre()->addObserver(this, callfuncO_selector(CardsPanel::updateBuyItem), "uiUpdataBag", nullptr);
    centre()->addObserver(this, callfuncO_selector(CardsPanel::updateSaleList), "UIUpdateSaleList", nullptr);
}

void CardsPanel::initTopUI()
{
    initHeadMenu(false);
    auto* button = marmot::MMMenuItemImage::create();
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    // A frame missing from the cache leaves that state of the button without a picture instead of
    // passing null on.
    if (auto* normal = frames->spriteFrameByName("bt_normal_005a.png")) button->setNormalSpriteFrame(normal);
    if (auto* down = frames->spriteFrameByName("bt_down_005a.png")) button->setSelectedSpriteFrame(down);
    button->setTarget(this, menu_selector(CardsPanel::callBackRecharge));
    button->setAnchorPoint(marmot::MMPoint(0, 0));
    button->setPosition(marmot::MMPoint(180, 365 - globalOffset()));
    auto* menu = marmot::MMMenu::create(button, nullptr);
    menu->setPosition(marmot::MMPoint(0, 0));
    menu->setTouchPriority(-512);
    addChild(menu, 2);
}

// Rebuilds the tab bar only when the number of tabs changes. With 4 names and no sale the last
// caption is dropped; with none, or with 3 and a sale, the list is built afresh. A call that asks
// for the present state returns before touching the bar.
void CardsPanel::initHeadMenu(bool withSale)
{
    const size_t present = m_vTabNames.size();
    if ((present == 3 && !withSale) || (present == 4 && withSale)) return;
    if (present == 4 && !withSale) {
        m_vTabNames.pop_back();
    } else {
        m_vTabNames = {"伙伴", "道具", "礼包"};
        if (withSale) m_vTabNames.push_back("特卖");
    }
    ListHeadLayer* head = getListHead();
    if (head == nullptr) return;
    // These pointers refer to the strings inside m_vTabNames, so they hold only until that list is
    // next changed.
    std::vector<const char*> captions;
    for (const std::string& name : m_vTabNames) captions.push_back(name.c_str());
    head->initMenu(captions.data(), static_cast<int>(captions.size()), this,
                   static_cast<ListHeadLayer::TabSelector>(&CardsPanel::menuClick), true);
    head->menuGapAdd(-2);
}

// Refills the existing arrays in place, so their pointers stay valid for listOf. Only the goods
// are sorted by index; the gift packs stay in order of id.
void CardsPanel::initGoodsData()
{
    m_pItemsArray->removeAllObjects();
    m_pGiftsArray->removeAllObjects();
    marmot::MMDictionary* all = ItemManager::shareManager()->getAllItems();
    const int kinds = all ? static_cast<int>(all->count()) : 0;
    Person* me = PersonManager::shareManager()->getMe();
    for (int i = 0; i < kinds; ++i) {
        // The ids are expected to run on without gaps: with 3 kinds, 40001 to 40003 are looked up.
        // A missing id is skipped but still uses up one step, so an id beyond that range is not
        // reached.
        auto* item = dynamic_cast<sClient::Item*>(all->objectForKey(std::to_string(kFirstGoodsId + i)));
        if (item == nullptr) continue;
        if (item->inShop) m_pItemsArray->addObject(item);
        // A pack the player has already bought is left out, which is how it disappears after a
        // purchase. Without a player every pack on offer is listed.
        if (item->inOffer && !(me && me->isBoughtVipGift(item->id))) m_pGiftsArray->addObject(item);
    }
    Person::sortItemBySortIndex(m_pItemsArray);
    marmot::MMLog("CardsPanel: %u goods, %u gift packs from %d kinds", m_pItemsArray->count(),
                  m_pGiftsArray->count(), kinds);
}

marmot::MMArray* CardsPanel::listOf(int tab) const
{
    switch (tab) {
    case 0: return m_pCardsArray;
    case 1: return m_pItemsArray;
    case 2: return m_pGiftsArray;
    case 3: return m_pSaleArray;
    default: return nullptr;
    }
}

// Shows a tab, also when it is the current one, in which case the countdown is left as it is. A
// tab outside the current sub-UI count is ignored, which also keeps the index into kTabs in range.
void CardsPanel::refreshPanel(int tab)
{
    if (tab < 0 || tab >= getSubUICount()) return;
    // Compares the old tab with the new one, so it must run before m_index is overwritten. Leaving
    // the sale tab takes down the timer, label and caption; entering it starts them.
    if (m_index == kSaleTab && tab != kSaleTab) {
        unschedule(schedule_selector(CardsPanel::updateTime));
        removeChildByTag(kCountdownTag, true);
        removeChildByTag(kCountdownCaptionTag, true);
    } else if (m_index != kSaleTab && tab == kSaleTab) {
        restartCountdown();
    }
    m_index = tab;
    const TabGeometry& geometry = kTabs[tab];
    m_cellWidth = geometry.cell.width;
    m_cellHeight = geometry.cell.height;
    m_pTableView->setTablePar(geometry.view, geometry.position, geometry.cell, geometry.type, geometry.automaticHeight);
    marmot::MMArray* list = listOf(tab);
    m_pTableView->reload(list, geometry.type, true);
    // The three rows fill the view exactly, so there is nothing to scroll and touch on the table
    // is switched off. The other tabs have to switch it on again below.
    if (tab == 0) {
        m_pTableView->setTouchEnabled(false);
        m_pTableView->setPosition(marmot::MMPoint(0, 7));
        return;
    }
    m_pTableView->setTouchEnabled(true);
    // Fewer than five packs of height 150 do not fill the 750 high view.
    if (tab == 2 && (list == nullptr || list->count() < 5)) m_pTableView->setInitContenOffSetMax(false);
    if (tab == kSaleTab && m_pTableView->getTableView()) m_pTableView->setContentOffSet(marmot::MMPoint(0, 0));
}

// Called by the tab bar with the pressed button, whose tag is the tab index. The choice is stored
// in GameInfo, where onEnter and updateSaleList read it back. Pressing the current tab changes
// nothing.
void CardsPanel::menuClick(marmot::MMObject* tabButton)
{
    auto* node = dynamic_cast<marmot::MMNode*>(tabButton);
    if (node == nullptr) return;
    const int tab = node->getTag();
    if (tab == m_index) return;
    marmot::MMLog("CardsPanel: tab %d", tab);
    GameInfo::getInstance()->setMacketSubIndex(tab);
    refreshPanel(tab);
    if (m_pTableView->getTableView()) m_pTableView->setInitContenOffSetMax(false);
}

// Selects the tab through the tab bar instead of calling refreshPanel directly; without a list
// head nothing is selected.
void CardsPanel::initSubUI(int tab)
{
    if (ListHeadLayer* head = getListHead()) head->menuClick(tab, true);
}

void CardsPanel::sendSaleItemMsg()
{
    GameManager::shareManager()->askForScreen(this, "GetSaleList", true);
}

// Puts back the offset stored by rememberOffset if one has been set, otherwise the initial one.
// Without a built table there is nothing to move.
void CardsPanel::restoreOffset()
{
    if (m_pTableView->getTableView() == nullptr) return;
    GameInfo* info = GameInfo::getInstance();
    if (info->getIsSetChangeOffSet()) m_pTableView->setContentOffSet(info->getChangedOffSet(PanelType_Macket));
    else m_pTableView->setInitContenOffSetMax(false);
}

// Called around opening an item or sale dialog, so that a later reload can return to the same rows
// through restoreOffset.
void CardsPanel::rememberOffset()
{
    if (m_pTableView->getTableView() == nullptr) return;
    GameInfo* info = GameInfo::getInstance();
    info->setChangedOffSet(PanelType_Macket, m_pTableView->getContentOffSet());
    info->setIsSetChangeOffSet(true);
}

void CardsPanel::onEnter()
{
    MMPanel::onEnter();
    GameManager::shareManager()->askForScreen(this, "BoughtVipGifts", true);
    sendSaleItemMsg();
    GameInfo* info = GameInfo::getInstance();
    int tab = info->getMacketSubIndex();
    // The sale tab comes only with the sale list.
    if (tab > 2) tab = 0;
    initSubUI(tab);
    restoreOffset();
    if (info->getRechargeOpen()) showRecharge();
}

// Stops the observers and the countdown, which would otherwise go on working on a panel that is
// off screen. OpenSaleTab is cleared so that a request to jump to the sale does not carry over to
// the next visit.
void CardsPanel::onExit()
{
    if (m_observing) observe(false);
    if (m_index == kSaleTab) unschedule(schedule_selector(CardsPanel::updateTime));
    MMPanel::onExit();
    GameManager::shareManager()->screenLeft(this);
    GameInfo::getInstance()->OpenSaleTab = false;
}

void CardsPanel::updataUI(marmot::MMObject*)
{
    refreshPanel(m_index);
}

void CardsPanel::updateBoughtVipGift(marmot::MMObject*)
{
    initGoodsData();
    refreshPanel(m_index);
    if (m_pGiftsArray->count() < 5 && m_pTableView->getTableView()) m_pTableView->setInitContenOffSetMax(false);
}

// Only the contents of the lists change here; the current tab is kept and reloaded.
void CardsPanel::updateBuyItem(marmot::MMObject*)
{
    initGoodsData();
    refreshPanel(m_index);
}

// The object is an MMString holding a number: non-zero means a sale is running, 0 means none.
// Anything else is ignored.
void CardsPanel::updateSaleList(marmot::MMObject* flag)
{
    auto* text = dynamic_cast<marmot::MMString*>(flag);
    if (text == nullptr) return;
    GameInfo* info = GameInfo::getInstance();
    ListHeadLayer* head = getListHead();
    if (strtoi(text->getCString()) != 0) {
        // Must precede refreshPanel, which would reject tab 3 while the count is still 3.
        setSubUICount(4);
        m_pSaleArray = ItemManager::shareManager()->getSaleItemList();
        initHeadMenu(true);
        // Read before refreshPanel changes m_index. If the refresh moves to the sale tab from
        // another one, it starts the countdown itself; only staying on the sale tab needs the
        // extra restart.
        const bool saleShown = m_index == kSaleTab;
        refreshPanel(info->getMacketSubIndex());
        restoreOffset();
        // The new list brings the sale's time: a countdown that stopped at
        // zero (or runs on the old time) starts again from it.
        if (saleShown && m_index == kSaleTab) restartCountdown();
        if (info->OpenSaleTab && head) head->menuClick(kSaleTab, true);
        return;
    }
    // Without a sale the fourth tab goes away, and the bar is sent back to the companion tab.
    setSubUICount(3);
    initHeadMenu(false);
    if (head) head->menuClick(0, true);
}

// 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds, so "01:02:05"; 360000 give
// "100:00:00".
std::string CardsPanel::saleTimeText(long seconds)
{
    auto part = [](long value) {
        char text[24];
        std::snprintf(text, sizeof text, value < 10 ? "0%ld" : "%ld", value);
        return std::string(text);
    };
    return part(seconds / 3600) + ":" + part(seconds % 3600 / 60) + ":" + part(seconds % 60);
}

// Removes a running timer first, so that there are never two ticks a second. The direct call shows
// the time without a second's delay.
void CardsPanel::restartCountdown()
{
    unschedule(schedule_selector(CardsPanel::updateTime));
    if (ItemManager::shareManager()->getSaleTime() <= 0) return;
    updateTime(0);
    schedule(schedule_selector(CardsPanel::updateTime), 1.0f);
}

// Creates the caption and label on the first tick and finds the label by its tag afterwards. The
// remaining time lives in ItemManager, and each tick shows it before taking one off: with 1 left
// it shows "00:00:01" and stores 0, and the next tick stops the timer, asks the server and shows
// "00:00:00".
void CardsPanel::updateTime(float)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(kCountdownTag));
    if (label == nullptr) {
        const float top = SmartRes::sharedRes()->getTop();
        auto* caption = marmot::MMSprite::createWithSpriteFrameName("ft_shangcheng_011.png");
        if (caption) {
            // Anchored at its right edge just left of the centre line, while the label starts at
            // the line, so the two read as one text.
            caption->setAnchorPoint(marmot::MMPoint(1, 0));
            caption->setPosition(marmot::MMPoint(-5, top / 2 - 138 - globalOffset()));
            addChild(caption, 3, kCountdownCaptionTag);
        }
        label = marmot::MMLabelTTF::create("", "Helvetica", 24);
        label->setColor(marmot::mmc3(244, 240, 178));
        label->enableStroke(marmot::mmc3(101, 55, 55), 3);
        label->setAnchorPoint(marmot::MMPoint(0, 0));
        label->setPosition(marmot::MMPoint(0, top / 2 - 143 - globalOffset()));
        addChild(label, 3, kCountdownTag);
    }
    ItemManager* items = ItemManager::shareManager();
    const long left = items->getSaleTime();
    std::string text;
    if (left > 0) {
        text = saleTimeText(left);
        items->setSaleTime(left - 1);
    } else {
        // Never a negative time: the server tells whether a new sale runs.
        unschedule(schedule_selector(CardsPanel::updateTime));
        sendSaleItemMsg();
        text = "00:00:00";
    }
    label->setString(text.c_str());
}

void CardsPanel::callbackFromSubUI(int kind, marmot::MMObject* object)
{
    auto* item = dynamic_cast<sClient::Item*>(object);
    if (kind == 0) {
        // A null item is refused before the dialog is built, since the dialog takes its data from
        // it.
        if (item == nullptr) return;
        auto* dialog = dynamic_cast<BuyItemInfo*>(UIHelper::getCCBLayer(
            "mmb/", "BuyItemInfo", BuyItemInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (dialog == nullptr) {
            marmot::MMLog("CardsPanel: the buy dialog cannot be read");
            return;
        }
        dialog->setData(item, 0, -1, false);
        addChild(dialog, 10);
        return;
    }
    if (kind != 2 || item == nullptr) return;
    // A string of at least two characters marks a pack, whose contents are shown instead of the
    // item detail.
    if (item->awardToString.size() > 1) {
        showVIPAwardInfo(item);
        return;
    }
    rememberOffset();
    auto* popup = dynamic_cast<ItemInfo*>(UIHelper::getCCBLayer("mmb/", "ItemInfo", ItemInfoLoader::loader(), this,
                                                                "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("CardsPanel: the item detail cannot be read");
        return;
    }
    Person* me = PersonManager::shareManager()->getMe();
    // The player's own item of this kind is preferred; without a player or such an item, the
    // template from the table is shown.
    if (sClient::Item* owned = me ? me->getItemByType(item->id) : nullptr) popup->setData(owned, true);
    else popup->setDataOfTemplate(item);
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

void CardsPanel::buySaleItemInfo(sClient::SaleItemData* entry)
{
    if (entry == nullptr) return;
    auto* dialog = dynamic_cast<BuyItemInfo*>(UIHelper::getCCBLayer(
        "mmb/", "BuyItemInfo", BuyItemInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (dialog == nullptr) {
        marmot::MMLog("CardsPanel: the buy dialog cannot be read");
        return;
    }
    // Passes the entry's remaining quota, where the plain item dialog in callbackFromSubUI passes
    // -1.
    dialog->setData(entry, 1, strtoi(entry->saleremainingQuota), true);
    addChild(dialog, 10);
    rememberOffset();
}

void CardsPanel::showRechargeCommand(int kind)
{
    ItemScreens::showCurrencyShortage(this, kind);
}

// Only the box with case 0 leads on to the top-up screen; confirming another one does nothing
// here.
void CardsPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (getMessageBoxCase() == 0) showRecharge();
}

void CardsPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void CardsPanel::msgBoxCallBackClose(marmot::MMObject*) {}

void CardsPanel::callBackRecharge(marmot::MMObject*)
{
    // Stays set until the top-up screen closes, so coming back to the shop
    // meanwhile opens it again.
    GameInfo::getInstance()->setRechargeOpen(true);
    showRecharge();
}

void CardsPanel::showRecharge()
{
    RechargeInfo::show();
}

// The panel is both the owner given to the layout reader and the layer's delegate. The layer is
// shown through TipManager, not as a child of the shop.
void CardsPanel::showShilianchouLayer()
{
    auto* layer = dynamic_cast<ShilianchouLayer*>(UIHelper::getCCBLayer(
        "mmb/", "ShilianchouLayer", ShilianchouLayerLoader::loader(), this, "CommonInfo", CommonInfoLoader::loader()));
    if (layer == nullptr) {
        marmot::MMLog("CardsPanel: the top-grade draw layer cannot be read");
        return;
    }
    layer->setPosition(SmartRes::sharedRes()->getCenter());
    layer->setDelegate(this);
    Singleton<TipManager>::getInstance()->addTip(layer);
}

// Opens nothing itself: the pack's award string travels as the notification's object, and whoever
// observes it shows the contents.
void CardsPanel::showVIPAwardInfo(marmot::MMObject* object)
{
    auto* item = dynamic_cast<sClient::Item*>(object);
    if (item == nullptr) return;
    centre()->postNotification("UIVIPAwardList", marmot::MMString::create(item->awardToString));
}
