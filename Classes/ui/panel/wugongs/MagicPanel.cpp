/*
 * Shows the magic items the player owns but does not wear, under four tabs: one for the whole list
 * and three that split it by affectScope. initData fills the lists from the player record, and the
 * table shows whichever one m_pCurrent points at. Tab clicks move that pointer, sort clicks change
 * m_sortState, and "UIUpdateMagic" rebuilds everything while keeping both. Row buttons come back
 * through callbackFromSubUI, which leads to strengthening, to the details, or to a decompose
 * question whose answer arrives in msgBoxCallBackOK.
 */
#include "Classes/ui/panel/wugongs/MagicPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The position of a caption is its tab number, so the order has to match the cases in listOf.
const char* const kTabCaptions[MagicPanel::kTabCount] = {"所有", "单体", "群体", "增益"};
const int kAlchemyLevel = 20;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// The array is not autoreleased: the caller owns the reference from new and has to release it, as
// the destructor does.
marmot::MMArray* retainedList()
{
    auto* list = new marmot::MMArray();
    list->init();
    return list;
}

}  // namespace

// The lists exist before init runs, so initData can fill them and the destructor can release them
// even when create drops a panel whose init failed.
MagicPanel::MagicPanel()
    : m_pAll(retainedList()), m_pSingle(retainedList()), m_pGroup(retainedList()), m_pBoost(retainedList())
{
}

MagicPanel::~MagicPanel()
{
    // m_pCurrent is absent here because it merely points at one of these four and holds no
    // reference of its own.
    for (marmot::MMArray* list : {m_pAll, m_pSingle, m_pGroup, m_pBoost}) {
        list->removeAllObjects();
        list->release();
    }
}

MagicPanel* MagicPanel::create()
{
    auto* panel = new MagicPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MagicPanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_Wugong);
    // The row buttons' frames.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/equip/equipUI.plist");
    if (ListHeadLayer* head = getListHead()) {
        head->initMenu(const_cast<const char**>(kTabCaptions), kTabCount, this,
                       static_cast<ListHeadLayer::TabSelector>(&MagicPanel::menuClick), false);
        head->setSortInfo(this, "强化法宝，提高法宝威力",
                          static_cast<ListHeadLayer::SortSelector>(&MagicPanel::sortCallBack), false);
        head->setColorOfSortTitleLabel(marmot::mmColor3B{255, 255, 255});
    }
    // From here the order matters: the sort state is read by initData, and initData has to fill
    // m_pAll before the table loads it.
    initBottom("去炼制法宝");
    m_sortState = 1;
    initData();
    m_pTableView = MMTableViewLayer::create();
    addChild(m_pTableView);
    m_pTableView->setTouchPriority(-129);
    // The 606 by 600 area starts at minus half its size, which centres it on the panel's origin;
    // with rows 150 high, four fit at once.
    m_pTableView->setTablePar(marmot::MMSize(606, 600), marmot::MMPoint(-303, -300), marmot::MMSize(606, 150),
                              CellType_MagicCell, false);
    m_pTableView->reload(m_pAll, CellType_MagicCell, true);
    return true;
}

void MagicPanel::onEnter()
{
    centre()->addObserver(this, callfuncO_selector(MagicPanel::setData), "UIUpdateMagic", nullptr);
    MMPanel::onEnter();
    if (ListHeadLayer* head = getListHead()) head->menuClick(0, true);
}

void MagicPanel::onExit()
{
    centre()->removeObserver(this, "UIUpdateMagic");
    MMPanel::onExit();
}

// An unknown tab number gives nullptr, which menuClick takes as "stay on the present list".
marmot::MMArray* MagicPanel::listOf(int tab) const
{
    switch (tab) {
    case 0: return m_pAll;
    case 1: return m_pSingle;
    case 2: return m_pGroup;
    case 3: return m_pBoost;
    default: return nullptr;
    }
}

void MagicPanel::sortCurrent()
{
    if (m_pCurrent) Person::sortByCondition(SORT_OBJECT_MAGIC, m_pCurrent, m_sortState != 0 ? 1 : 0);
}

// Empties and refills the same four arrays instead of replacing them, so m_pCurrent stays valid
// across a rebuild. Worn items (equippart "1") and the ids 20001 and 20002 are left out.
void MagicPanel::initData()
{
    m_pAll->removeAllObjects();
    Person* me = ItemScreens::player("MagicPanel");
    marmot::MMArray* owned = me ? me->getWugongList() : nullptr;
    for (unsigned int i = 0; owned && i < owned->count(); ++i) {
        auto* magic = dynamic_cast<MagicWeapon*>(owned->objectAtIndex(i));
        if (magic == nullptr || magic->equippart == "1" || magic->id == "20001" || magic->id == "20002") continue;
        m_pAll->addObject(magic);
    }
    // Applies to the first run alone; later rebuilds keep the tab the player chose.
    if (m_pCurrent == nullptr) m_pCurrent = m_pAll;
    // Sorting before the split lets the three smaller lists take over the order without a sort of
    // their own.
    Person::sortByCondition(SORT_OBJECT_MAGIC, m_pAll, m_sortState != 0 ? 1 : 0);
    m_pSingle->removeAllObjects();
    m_pGroup->removeAllObjects();
    m_pBoost->removeAllObjects();
    for (unsigned int i = 0; i < m_pAll->count(); ++i) {
        auto* magic = static_cast<MagicWeapon*>(m_pAll->objectAtIndex(i));
        // An item with any other affectScope, say "3", shows up under the first tab only.
        if (magic->affectScope == "0") m_pSingle->addObject(magic);
        else if (magic->affectScope == "1") m_pGroup->addObject(magic);
        else if (magic->affectScope == "2") m_pBoost->addObject(magic);
    }
}

// Goes back to the scroll position that callbackFromSubUI saved, if there is one. Callers run it
// after reload, once the table has its new rows.
void MagicPanel::restoreOffset()
{
    GameInfo* info = GameInfo::getInstance();
    if (info->getIsSetChangeOffSet()) {
        m_pTableView->setContentOffSet(info->getChangedOffSet(PanelType_Wugong));
    } else {
        m_pTableView->setInitContenOffSetMax(false);
    }
}

void MagicPanel::menuClick(marmot::MMObject* tab)
{
    auto* node = dynamic_cast<marmot::MMNode*>(tab);
    if (node == nullptr) return;
    if (marmot::MMArray* list = listOf(node->getTag())) {
        m_pCurrent = list;
        m_index = node->getTag();
    }
    // The sort order may have changed while another tab was showing, and sortCallBack reorders
    // just the list on display, so this one is sorted again.
    sortCurrent();
    m_pTableView->reload(m_pCurrent, CellType_MagicCell, false);
    restoreOffset();
}

void MagicPanel::setData(marmot::MMObject*)
{
    marmot::MMLog("更新法宝面版成功");
    initData();
    m_pTableView->reload(m_pCurrent, CellType_MagicCell, true);
    restoreOffset();
}

void MagicPanel::sortCallBack(marmot::MMNode*, void* order)
{
    marmot::MMLog("排列法宝");
    // A text of "0" selects order 0 and any other number order 1; without a text the previous
    // state stays.
    if (auto* text = static_cast<marmot::MMString*>(order)) m_sortState = strtoi(text->getString());
    sortCurrent();
    m_pTableView->reload(m_pCurrent, CellType_MagicCell, false);
}

void MagicPanel::callbackFromChild(int, marmot::MMObject*)
{
    marmot::MMLog("排列法宝");
}

// Quality 0 to 4 picks a grade that fills both places in the text: "2" names 甲级 twice. Negative
// values count as 0, and from 5 up the fixed text is returned before the five-entry table is
// indexed.
std::string MagicPanel::decomposeText(const std::string& quality)
{
    static const char* const kGrades[] = {"丙级", "乙级", "甲级", "圣级", "神级"};
    const int q = strtoi(quality);
    if (q >= 5) return "分解此法宝，可以得到100个藏宝图，可以用来兑换宝物。（强化消耗的法宝经验会通过邮件返还）";
    const char* grade = kGrades[q < 0 ? 0 : q];
    return WordFormat::format(300, WordFormat::Cut::Character,
                              "分解此法宝，可以得到%s法宝碎片，可以用来炼制%s法宝。（强化消耗的法宝经验会通过邮件返还）",
                              {grade, grade});
}

void MagicPanel::callbackFromSubUI(int code, marmot::MMObject* object)
{
    GameInfo* info = GameInfo::getInstance();
    // Saved for every code, before anything else happens, because code 0 leaves this screen and
    // restoreOffset needs the position later.
    if (m_pTableView->getTableView()) {
        info->setChangedOffSet(PanelType_Wugong, m_pTableView->getContentOffSet());
        info->setIsSetChangeOffSet(true);
    }
    auto* magic = dynamic_cast<MagicWeapon*>(object);
    if (code == 0) {
        marmot::MMLog("从法宝列表界面切换到法宝强化界面");
        centre()->postNotification("uiChangePanel", marmot::MMInteger::create(PanelType_MagicLevelUp));
    } else if (code == 2 && magic) {
        marmot::MMLog("显示法宝详细信息");
        ItemScreens::openMagicInfo(magic);
    } else if (code == 3 && magic) {
        // Keeps the instance id, not the pointer, since the lists may be rebuilt while the
        // question is open.
        m_decomposeId = magic->instanceId;
        Singleton<MessageBoxManager>::getInstance()->setMsg(decomposeText(magic->quality).c_str(), 1, this, true,
                                                             false);
    }
}

void MagicPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (m_decomposeId.empty()) return;
    // The item asked about, as the player holds it now: one gone meanwhile
    // is not named, and the player is told.
    Person* me = ItemScreens::player("MagicPanel");
    if (me == nullptr || me->getMagicByID(m_decomposeId) == nullptr) {
        marmot::MMLog("MagicPanel: magic item %s is no longer held", m_decomposeId.c_str());
        ItemScreens::toast(WordController::GetInstance()->GetWordByKey("MagicGone"));
        return;
    }
    // Nothing is removed from the lists here; the item stays on display until initData runs again.
    GameManager::shareManager()->sendMessage("DessembleMagic " + m_decomposeId, false);
}

void MagicPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void MagicPanel::msgBoxCallBackClose(marmot::MMObject*) {}

void MagicPanel::callBackBottonButton(marmot::MMObject*)
{
    Person* me = ItemScreens::player("MagicPanel");
    // Level 20 itself passes. A missing player is treated like one whose level is too low.
    if (me == nullptr || strtoi(me->level) < kAlchemyLevel) {
        ItemScreens::toast(WordFormat::format("%d级开启炼金工厂玩法，可以炼制强力法宝", {kAlchemyLevel}));
        return;
    }
    // Set before the notification, so the sub index is in place by the time the other panel opens.
    GameInfo::getInstance()->setLilianSubIndex(3);
    centre()->postNotification("uiChangePanel", marmot::MMInteger::create(PanelType_Lilian));
}
