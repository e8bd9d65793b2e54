/*
 * Lists the player's items in five tabs and answers the actions of their rows. initData sorts the
 * bag into one list per tab, and refreshPanel loads the chosen list into the table. A bag update
 * stores the scroll position, rebuilds the lists and puts the position back, so the player keeps
 * his place. The chosen tab and the scroll position live in GameInfo, outside the panel, which
 * lets a new panel pick up the tab again.
 */
#include "Classes/ui/panel/bag/BagPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/bag/ItemActions.h"
#include "Classes/ui/panel/bag/ItemInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The order is shared with listOf: the index of a caption is the tab number that selects its list.
const char* const kTabCaptions[BagPanel::kTabCount] = {"全部", "宝箱", "丹药", "材料", "其他"};

// Rows of 124 points; 206 points is what the remembered offset moves per
// counted row.
constexpr float kRowShift = 206;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

marmot::MMArray* retainedArray()
{
    marmot::MMArray* list = marmot::MMArray::create();
    // The extra reference belongs to the panel and is given back in its destructor.
    list->retain();
    return list;
}

}  // namespace

BagPanel::~BagPanel()
{
    for (marmot::MMArray* list : {m_pAllItems, m_pChestItems, m_pPillItems, m_pMaterialItems, m_pOtherItems}) {
        // The lists are still null when the base init failed, since they are created after it.
        if (list) {
            list->removeAllObjects();
            list->release();
        }
    }
}

BagPanel* BagPanel::create()
{
    auto* panel = new BagPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool BagPanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_Package);
    // refreshPanel checks tab numbers against this count.
    setSubUICount(kTabCount);
    if (ListHeadLayer* head = getListHead()) {
        head->initMenu(const_cast<const char**>(kTabCaptions), kTabCount, this,
                       static_cast<ListHeadLayer::TabSelector>(&BagPanel::menuClick), false);
    }
    // The lists have to exist before initData, which clears all of them without a null test.
    m_pAllItems = retainedArray();
    m_pChestItems = retainedArray();
    m_pPillItems = retainedArray();
    m_pMaterialItems = retainedArray();
    m_pOtherItems = retainedArray();
    setTakesAllTouches(true);
    initData();
    m_pTableView = MMTableViewLayer::create();
    // The view is 756.4 points high with rows of 124, so six rows (744) fit whole and a seventh
    // does not.
    m_pTableView->setTablePar(marmot::MMSize(606, 756.4f), marmot::MMPoint(-303, -390), marmot::MMSize(606, 124),
                              CellType_BagCell, false);
    m_pTableView->setTouchPriority(-129);
    addChild(m_pTableView);
    return true;
}

void BagPanel::onEnter()
{
    MMPanel::onEnter();
    centre()->addObserver(this, callfuncO_selector(BagPanel::updataBag), "uiUpdataBag", nullptr);
    // Reopens the tab stored by the last menuClick.
    if (ListHeadLayer* head = getListHead()) head->menuClick(GameInfo::getInstance()->getBagSubIndex(), true);
}

void BagPanel::onExit()
{
    MMPanel::onExit();
    centre()->removeObserver(this, "uiUpdataBag");
}

marmot::MMArray* BagPanel::listOf(int tab) const
{
    switch (tab) {
    case 0: return m_pAllItems;
    case 1: return m_pChestItems;
    case 2: return m_pPillItems;
    case 3: return m_pMaterialItems;
    case 4: return m_pOtherItems;
    default: return nullptr;
    }
}

void BagPanel::initData()
{
    // Without a player or an item list the tabs stay empty, because clearing comes before those
    // checks.
    for (int tab = 0; tab < kTabCount; ++tab) listOf(tab)->removeAllObjects();
    Person* me = itemactions::player("BagPanel");
    marmot::MMArray* items = me ? me->getItemList() : nullptr;
    if (items == nullptr) return;
    for (unsigned int i = 0; i < items->count(); ++i) {
        auto* item = dynamic_cast<sClient::Item*>(items->objectAtIndex(i));
        if (item == nullptr) continue;
        // A kind the item table lacks would show under the stand-in kind's
        // name and icon: it is not listed.
        const sClient::Item* table = ItemManager::shareManager()->getItemByType(item->id);
        if (table == nullptr || table->id != item->id) continue;
        m_pAllItems->addObject(item);
        const std::string& kind = item->subType;
        // An item sits in the first tab and in at most one more: a "神丹" also goes under the pills,
        // a "碎片" under the last tab. A subtype not named here is found only in the first.
        if (kind == "宝箱") m_pChestItems->addObject(item);
        else if (kind == "丹药" || kind == "神丹") m_pPillItems->addObject(item);
        else if (kind == "材料") m_pMaterialItems->addObject(item);
        else if (kind == "碎片" || kind == "功能") m_pOtherItems->addObject(item);
    }
}

void BagPanel::menuClick(marmot::MMObject* tabButton)
{
    auto* node = dynamic_cast<marmot::MMNode*>(tabButton);
    if (node == nullptr) return;
    const int tab = node->getTag();
    // Pressing the open tab again does nothing, so its scroll position is kept.
    if (tab == m_index) return;
    refreshPanel(tab);
    GameInfo::getInstance()->setBagSubIndex(tab);
    if (tab != 4) m_pTableView->setInitContenOffSetMax(false);
}

void BagPanel::refreshPanel(int tab)
{
    // This also keeps listOf from returning null below.
    if (tab < 0 || tab >= getSubUICount()) return;
    m_index = tab;
    marmot::MMArray* list = listOf(tab);
    m_pTableView->reload(list, CellType_BagCell, true);
    // Fewer than seven rows fit into the view, so such a list has no scroll position worth
    // keeping.
    if (list->count() < 7) m_pTableView->setInitContenOffSetMax(false);
}

void BagPanel::setData()
{
    initData();
    refreshPanel(m_index);
    GameInfo* info = GameInfo::getInstance();
    // A stored position is moved by the counted rows: a y of -500 with a count of 2 becomes -500 -
    // 412 = -912. It is applied after refreshPanel, whose reload would otherwise come on top of
    // it.
    if (info->getIsSetChangeOffSet()) {
        marmot::MMPoint offset = info->getChangedOffSet(PanelType_Package);
        offset.y -= kRowShift * static_cast<float>(info->getTableViewChangeCount());
        m_pTableView->setContentOffSet(offset);
    } else {
        m_pTableView->setInitContenOffSetMax(false);
    }
}

void BagPanel::updataBag(marmot::MMObject*)
{
    GameInfo* info = GameInfo::getInstance();
    // The position can only be read once the inner table exists. Setting the flag sends setData
    // into its restoring branch.
    if (m_pTableView->getTableView()) {
        info->setChangedOffSet(PanelType_Package, m_pTableView->getContentOffSet());
        info->setIsSetChangeOffSet(true);
    }
    setData();
    Person* me = itemactions::player("BagPanel");
    // This counts the whole bag and not the open tab; with fewer than three items the restored
    // position is dropped again.
    if (me && me->getItemList() && me->getItemList()->count() < 3) m_pTableView->setInitContenOffSetMax(false);
}

void BagPanel::callbackFromSubUI(int code, marmot::MMObject* object)
{
    auto* item = dynamic_cast<sClient::Item*>(object);
    if (item == nullptr) return;
    GameInfo* info = GameInfo::getInstance();
    // Codes 1 and 2 are the jump and detail codes that BagCell sends, so both places must change
    // together.
    if (code == 1) {
        const int tab = strtoi(item->panelTab);
        // The tab is given to three panels without asking which one the item leads to, and before
        // the notification, so the panel that opens can already read it.
        info->setXianyouSubIndex(tab);
        info->setLilianSubIndex(tab);
        info->setActivitySubIndex(tab);
        centre()->postNotification("uiChangePanel", marmot::MMInteger::create(strtoi(item->panelType)));
    } else if (code == 2) {
        // An empty or one-character text, such as "0", does not count as an award list and leads
        // to the normal detail.
        if (item->awardToString.size() > 1) {
            showVIPAwardInfo(item);
            return;
        }
        // With the count at 0, a later restore shifts the position stored here by nothing.
        info->setTableViewChangeCount(0);
        if (m_pTableView->getTableView()) {
            info->setChangedOffSet(PanelType_Package, m_pTableView->getContentOffSet());
            info->setIsSetChangeOffSet(true);
        }
        auto* popup = dynamic_cast<ItemInfo*>(UIHelper::getCCBLayer("mmb/", "ItemInfo", ItemInfoLoader::loader(),
                                                                    nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (popup == nullptr) {
            marmot::MMLog("BagPanel: the item detail cannot be read");
            return;
        }
        popup->setPosition(SmartRes::sharedRes()->getCenter() + marmot::MMPoint(0, 50));
        // The popup is filled before the tip manager gets it, so it never appears without its
        // item.
        popup->setData(item, true);
        Singleton<TipManager>::getInstance()->addTip(popup);
    }
    // Code 0 (buy) belongs to the shop's buy-quantity dialog; no row of the
    // bag sends it.
}

void BagPanel::showVIPAwardInfo(marmot::MMObject* object)
{
    auto* item = dynamic_cast<sClient::Item*>(object);
    if (item == nullptr) return;
    centre()->postNotification("UIVIPAwardList", marmot::MMString::create(item->awardToString));
}

void BagPanel::showRechargeCommand(int kind)
{
    // The panel passes itself along as the receiver, so the player's answer comes back through the
    // msgBoxCallBack methods below.
    ItemScreens::showCurrencyShortage(this, kind);
}

void BagPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    // Only a message box of case 0 leads to the recharge screen; confirming another case does
    // nothing here.
    if (getMessageBoxCase() == 0) centre()->postNotification("UIChangeToRecharge");
}

void BagPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void BagPanel::msgBoxCallBackClose(marmot::MMObject*) {}
