/*
 * Fills the VIP shop page: a header built from the player's level and experience, and a list of
 * offers read from ActivityManager. The layout loader binds the header nodes through assignMember,
 * then onNodeLoaded blanks the labels and draws what is already known. onEnter registers for two
 * notifications before it asks for the offers; one leads through getData to showData, the other
 * through updateUITopUp to the header and a new request. The page has no member for the offers, so
 * showData and rowCount each fetch the array. The menu button and the message box both end in
 * activity::showRechargeFrom.
 */
#include "Classes/ui/panel/activitys/VIPShopPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const int kPagePriority = -512;
// From this level on, showBaseUI switches to the top-level wording and hides the top-up figures.
const int kTopVip = 15;
const int kRechargeCase = 0;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Fetched anew on each call and not kept by the page; both callers check for null.
marmot::MMArray* offers()
{
    return Singleton<ActivityManager>::getInstance()->getVIPShopItemList();
}

// The picture number of a VIP level inside a label, tagged 0.
void showLevel(marmot::MMNode* holder, int level)
{
    if (holder == nullptr) return;
    // Clearing first keeps a repeated call, such as the one after a top-up, from stacking a second
    // number on the old one.
    holder->removeAllChildren();
    if (marmot::MMNode* number = UIHelper::getNewNum(std::to_string(level), 3, 0, 0, false))
        holder->addChild(number, 0, 0);
}

}  // namespace

VIPShopPanel::VIPShopPanel()
    : AdventureListPage(kPageSize, {marmot::MMSize(640, 486), marmot::MMSize(640, 155), CellType_VIPShopCell,
                                    marmot::MMPoint(-320, -300)})
{
}

VIPShopPanel::~VIPShopPanel()
{
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_lvb);
    MM_SAFE_RELEASE(m_cost);
    MM_SAFE_RELEASE(m_lva);
    MM_SAFE_RELEASE(m_explain);
    MM_SAFE_RELEASE(m_baseLabel0);
    MM_SAFE_RELEASE(m_baseSprite1);
    MM_SAFE_RELEASE(m_baseLabel2);
    MM_SAFE_RELEASE(m_baseLabel4);
    MM_SAFE_RELEASE(m_baseSprite5);
    MM_SAFE_RELEASE(m_baseLabel6);
}

VIPShopPanel* VIPShopPanel::create()
{
    auto* page = new VIPShopPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool VIPShopPanel::init()
{
    // MMPanel::init is called by name, so an init in AdventureListPage would not run from here.
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_VIPShop);
    setPanelTouchPriority(kPagePriority);
    return true;
}

// Returns false for a name it does not know. The destructor releases every member bound here, so a
// new layout member needs a line in both places.
bool VIPShopPanel::assignMember(const std::string& name, marmot::MMNode* node)
{
    if (name == "lvb") bindLayoutMember(m_lvb, node, "lvb");
    else if (name == "cost") bindLayoutMember(m_cost, node, "cost");
    else if (name == "lva") bindLayoutMember(m_lva, node, "lva");
    else if (name == "m_lExplainLabel") bindLayoutMember(m_explain, node, "m_lExplainLabel");
    else if (name == "m_lBaseLabel0") bindLayoutMember(m_baseLabel0, node, "m_lBaseLabel0");
    else if (name == "m_sBaseSprite1") bindLayoutMember(m_baseSprite1, node, "m_sBaseSprite1");
    else if (name == "m_lBaseLabel2") bindLayoutMember(m_baseLabel2, node, "m_lBaseLabel2");
    else if (name == "m_lBaseLabel4") bindLayoutMember(m_baseLabel4, node, "m_lBaseLabel4");
    else if (name == "m_sBaseSprite5") bindLayoutMember(m_baseSprite5, node, "m_sBaseSprite5");
    else if (name == "m_lBaseLabel6") bindLayoutMember(m_baseLabel6, node, "m_lBaseLabel6");
    else return false;
    return true;
}

marmot::SEL_MenuHandler VIPShopPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name != nullptr && std::string(name) == "chongzhi")
        return menu_selector(VIPShopPanel::chongzhi);
    return AdventureListPage::onResolveCCBCCMenuItemSelector(target, name);
}

void VIPShopPanel::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    // showLevel hangs number pictures under the two level labels, so their own text is blanked to
    // a space. m_cost keeps its space until showBaseUI finds a VIP row.
    for (marmot::MMLabelTTF* label : {m_cost, m_lvb, m_lva})
        if (label) label->setString(" ");
    AdventureListPage::onNodeLoaded(node, loader);  // the list, then showData
    showBaseUI();
}

void VIPShopPanel::onEnter()
{
    AdventureListPage::onEnter();
    // Both observers are in place before the request goes out, so the reply finds a listener.
    centre()->addObserver(this, callfuncO_selector(VIPShopPanel::getData), "UIVIPShopItems", nullptr);
    centre()->addObserver(this, callfuncO_selector(VIPShopPanel::updateUITopUp), "UITopUp", nullptr);
    GameManager::shareManager()->askForScreen(this, "GetVIPShopItemList", true);
}

void VIPShopPanel::onExit()
{
    centre()->removeAllObservers(this);
    GameManager::shareManager()->screenLeft(this);
    AdventureListPage::onExit();
}

void VIPShopPanel::showBaseUI()
{
    Person* me = PersonManager::shareManager()->getMe();
    // Without a player the header is drawn for level 0 with 0 experience.
    const int vip = me ? strtoi(me->vip) : 0;
    if (vip < kTopVip) {
        PersonManager* people = PersonManager::shareManager();
        // The level after the current one, capped at the highest the manager knows: at level 4 of
        // 12 this is 5, at level 12 it stays 12.
        const int next = vip < people->getMaxVipLevel() ? vip + 1 : people->getMaxVipLevel();
        showLevel(m_lvb, vip);
        showLevel(m_lva, next);
        // The row of the next level holds the experience it takes. With 1000 in the row and 650 on
        // the player, m_cost shows 350. Without a row the label is left as it was.
        VIPData* row = people->getVIPByLv(std::to_string(next));
        // Past the row's experience nothing more is needed: 0, never a negative top-up.
        if (m_cost && row)
            m_cost->setString(
                UIHelper::shownFigure(std::to_string(strtoi(row->exp) - strtoi(me ? me->vipExp : "0"))).c_str());
        return;
    }
    // At level 15 and above there is no next level to show: two labels get new wording, the
    // next-level and cost nodes are hidden, and the number drawn is kTopVip even if the player's
    // level is higher.
    if (m_baseLabel2) m_baseLabel2->setString("级用户");
    if (m_baseLabel4) m_baseLabel4->setString("您已享受最高特权");
    for (marmot::MMNode* node : std::initializer_list<marmot::MMNode*>{m_cost, m_explain, m_baseSprite5, m_lva,
                                                                      m_baseLabel6})
        if (node) node->setVisible(false);
    showLevel(m_lvb, kTopVip);
}

void VIPShopPanel::showData()
{
    marmot::MMArray* list = offers();
    if (list == nullptr) return;
    // Bought offers go to the end in their order; the first one moved marks
    // where the walk has come round.
    marmot::MMObject* firstMoved = nullptr;
    unsigned int i = 0;
    // For A bought, B not, C bought, D not: A moves to the end (B C D A), B is passed, C moves (B
    // D A C), D is passed, and meeting A again ends the walk. The index stays put after a move
    // because the next offer has slid into its place. With all offers bought, each moves once and
    // the order comes out unchanged.
    while (i < list->count()) {
        auto* offer = static_cast<VIPShopItemData*>(list->objectAtIndex(i));
        if (offer == firstMoved) break;
        if (!offer->isbought) {
            ++i;
            continue;
        }
        if (firstMoved == nullptr) firstMoved = offer;
        // Removal drops the array's reference, which could be the last one; this one keeps the
        // offer alive until addObject has taken its own.
        offer->retain();
        list->removeObjectAtIndex(i);
        list->addObject(offer);
        offer->release();
    }
    if (m_table) m_table->reload(list, CellType_VIPShopCell, true);
}

int VIPShopPanel::rowCount() const
{
    marmot::MMArray* list = offers();
    return list ? static_cast<int>(list->count()) : 0;
}

void VIPShopPanel::getData(marmot::MMObject*)
{
    showData();
}

// The header is redrawn at once from the player's data; the list changes only when the offers are
// announced again.
void VIPShopPanel::updateUITopUp(marmot::MMObject*)
{
    showBaseUI();
    GameManager::shareManager()->sendMessage("GetVIPShopItemList", true);
}

void VIPShopPanel::chongzhi(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    activity::showRechargeFrom(ScrollPanelType_VIPShop);
}

void VIPShopPanel::showRechargeCommand()
{
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    boxes->setMsg("英雄，你的元宝不足，通过充值可以获得元宝。", 1, this, true, false);
    boxes->setMsgLabel("元宝不足", "充    值", "取    消");
    // Marks which question the box is asking, so msgBoxCallBackOK can tell that the answer belongs
    // to the recharge box.
    setMessageBoxCase(kRechargeCase);
}

void VIPShopPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (getMessageBoxCase() == kRechargeCase) activity::showRechargeFrom(ScrollPanelType_VIPShop);
}

VIPShopPanelLoader* VIPShopPanelLoader::loader()
{
    auto* loader = new VIPShopPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* VIPShopPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return VIPShopPanel::create();
}
