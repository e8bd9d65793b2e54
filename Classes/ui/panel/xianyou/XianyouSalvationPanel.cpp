/*
 * Lists companions and spirit stones as tables of two-entry rows, collects picks and turns them
 * into one release command. A pick goes through dealWithData, which records id and count, and
 * updateUI, which adds to the companion or stone share of the merit. The sum of the shares goes
 * through setGongdeValue, which also switches between the idle and the selection buttons. A grade
 * pick works differently: it only adds up merit, and the ids are filled in when the release button
 * is pressed. The answer, or a model change, leads to updateUIEatBudda, which empties the picks
 * before reloadCharacter refills the tables.
 */
#include "Classes/ui/panel/xianyou/XianyouSalvationPanel.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/panel/xianyou/SalvationCountInfo.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// create() hands back an autoreleased array, so the extra retain is what keeps it alive beyond the
// current pool. Each caller stores the result in a member that the destructor releases.
marmot::MMArray* retainedArray()
{
    marmot::MMArray* list = marmot::MMArray::create();
    list->retain();
    return list;
}

// Accepts null, so it can run before onEnter has created the pick arrays.
void emptyArray(marmot::MMArray* list)
{
    if (list && list->count() > 0) list->removeAllObjects();
}

// Reads an entry as text; an entry that is not a string reads as "0", which strtoi turns into
// zero. The index must be in range, since it goes straight to objectAtIndex.
std::string textAt(marmot::MMArray* list, unsigned int i)
{
    auto* text = dynamic_cast<marmot::MMString*>(list->objectAtIndex(i));
    return text ? text->getCString() : "0";
}

// Linear search by exact text, giving the first match or -1 when the id is absent or the list is
// null. The position found in an id array is also the position in its count array.
int indexOf(marmot::MMArray* ids, const std::string& id)
{
    for (unsigned int i = 0; ids && i < ids->count(); ++i)
        if (textAt(ids, i) == id) return static_cast<int>(i);
    return -1;
}

// Rows of two: entries 0 and 1, 2 and 3, ...; each entry's mark cleared.
void buildRows(marmot::MMArray* entries, marmot::MMArray* rows)
{
    // Five entries give the rows {0,1}, {2,3} and {4}. Rows are appended, so the caller has to
    // empty the target first. Entry 0 is even, so a row exists before anything is added to one,
    // and the outer array holds each row from then on.
    marmot::MMArray* row = nullptr;
    for (unsigned int i = 0; entries && i < entries->count(); ++i) {
        if (auto* selectable = dynamic_cast<Character*>(entries->objectAtIndex(i))) selectable->setSelected(false);
        if (i % 2 == 0) {
            row = marmot::MMArray::create();
            rows->addObject(row);
        }
        row->addObject(entries->objectAtIndex(i));
    }
}

// True only with a player, a stone list and at least one entry in it; selectAll uses it to tell
// "no stones at all" from "none of that grade".
bool hasStones(Person* me)
{
    return me && me->getSoulNPCList() && me->getSoulNPCList()->count() > 0;
}

}  // namespace

// Releases the layout nodes bound in onAssignCCBMemberVariable and the arrays made by
// retainedArray. The two tables are missing on purpose of ownership: they are held as children
// through addChild, and their members are plain pointers. Releasing them here would drop a
// reference this class never took.
XianyouSalvationPanel::~XianyouSalvationPanel()
{
    MM_SAFE_RELEASE(m_pExplainLabel);
    MM_SAFE_RELEASE(m_pLeftBtnFont);
    MM_SAFE_RELEASE(m_pRightBtnFont);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pSubMenu);
    MM_SAFE_RELEASE(m_pExitFont);
    MM_SAFE_RELEASE(m_pCountLabel);
    MM_SAFE_RELEASE(m_pCount);
    MM_SAFE_RELEASE(m_pSelectAllMenu);
    MM_SAFE_RELEASE(c1);
    MM_SAFE_RELEASE(c2);
    MM_SAFE_RELEASE(m_pExchangeBtn);
    MM_SAFE_RELEASE(m_pCurrentValue);
    MM_SAFE_RELEASE(m_pExchangeMenu);
    emptyArray(m_pNpcRowArray);
    emptyArray(m_pSoulRowArray);
    MM_SAFE_RELEASE(m_pNpcRowArray);
    MM_SAFE_RELEASE(m_pSoulRowArray);
    MM_SAFE_RELEASE(m_pNpcIdArray);
    MM_SAFE_RELEASE(m_pNpcCountArray);
    MM_SAFE_RELEASE(m_pSoulIdArray);
    MM_SAFE_RELEASE(m_pSoulCountArray);
    MM_SAFE_RELEASE(m_pNpcList);
    marmot::MMLog("XianyouSalvationPanel进入析构");
}

// Two-step creation: a failed init deletes the panel at once, otherwise autorelease gives up the
// reference from new, and whoever wants to keep the panel must retain it or add it as a child.
XianyouSalvationPanel* XianyouSalvationPanel::create()
{
    auto* panel = new XianyouSalvationPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool XianyouSalvationPanel::init()
{
    // No shared list header on this screen: the panel base's init is not run.
    setPanelType(PanelType_Salvation);
    setSubUICount(2);
    m_nSelectBtnCase = 0;
    isHaveBingYuanshen = false;
    isHaveYiYuanshen = false;
    m_obNpcOffset = marmot::MMPoint(0, 0);
    m_obSoulOffset = marmot::MMPoint(0, 0);
    // The row arrays are made here while the pick arrays wait for onEnter, so code reached in
    // between has to expect null pick arrays but may rely on these two.
    m_pNpcRowArray = retainedArray();
    m_pSoulRowArray = retainedArray();
    return true;
}

void XianyouSalvationPanel::onEnter()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(XianyouSalvationPanel::updateUIEatBudda), "UIReleaseSoul", nullptr);
    // Both model notices share one handler, which drops the picks and rebuilds the two lists.
    for (const char* change : {"UIUpdateNPC", "UIUpdateSoulNPCList"})
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(XianyouSalvationPanel::updateLists), change, nullptr);
    // The five arrays are created together on the first entry, so testing one of them is enough.
    // Without the test a second entry would overwrite retained arrays and leak them. They must
    // exist before setData, because reloadCharacter adds to m_pNpcList without a null check.
    if (m_pNpcIdArray == nullptr) {
        m_pNpcIdArray = retainedArray();
        m_pNpcCountArray = retainedArray();
        m_pSoulIdArray = retainedArray();
        m_pSoulCountArray = retainedArray();
        m_pNpcList = retainedArray();
    }
    MMPanel::onEnter();
    setData();
    showBtnByCase(0);
}

// Takes off the same three notification names that onEnter registers. A name added there has to be
// added here too, or a second entry would register the panel twice for it.
void XianyouSalvationPanel::onExit()
{
    MMPanel::onExit();
    for (const char* name : {"UIReleaseSoul", "UIUpdateNPC", "UIUpdateSoulNPCList"})
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, name);
    unschedule(schedule_selector(XianyouSalvationPanel::releaseTimedOut));
}

// Matches layout names to members. The strings have to equal the names in the layout, and a member
// bound here needs its matching release in the destructor. False tells the loader that the name
// was not taken.
bool XianyouSalvationPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pExplainLabel") bindLayoutMember(m_pExplainLabel, node, name);
    else if (member == "m_pLeftBtnFont") bindLayoutMember(m_pLeftBtnFont, node, name);
    else if (member == "m_pRightBtnFont") bindLayoutMember(m_pRightBtnFont, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pSubMenu") bindLayoutMember(m_pSubMenu, node, name);
    else if (member == "m_pExitFont") bindLayoutMember(m_pExitFont, node, name);
    else if (member == "m_pCountLabel") bindLayoutMember(m_pCountLabel, node, name);
    else if (member == "m_pCount") bindLayoutMember(m_pCount, node, name);
    else if (member == "m_pSelectAllMenu") bindLayoutMember(m_pSelectAllMenu, node, name);
    else if (member == "c1") bindLayoutMember(c1, node, name);
    else if (member == "c2") bindLayoutMember(c2, node, name);
    else if (member == "m_pExchangeBtn") bindLayoutMember(m_pExchangeBtn, node, name);
    else if (member == "m_pCurrentValue") bindLayoutMember(m_pCurrentValue, node, name);
    else if (member == "m_pExchangeMenu") bindLayoutMember(m_pExchangeMenu, node, name);
    else return false;
    return true;
}

// Maps the layout's callback names to methods. Renaming a method is harmless as long as the string
// stays the same; an unknown name or a foreign target yields null.
marmot::SEL_MenuHandler XianyouSalvationPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                              const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    static const struct {
        const char* name;
        marmot::SEL_MenuHandler handler;
    } kSelectors[] = {
        {"callBackLeftBtn", menu_selector(XianyouSalvationPanel::callBackLeftBtn)},
        {"callBackRightBtn", menu_selector(XianyouSalvationPanel::callBackRightBtn)},
        {"callBackExit", menu_selector(XianyouSalvationPanel::callBackExit)},
        {"callBackSelectAllLeft", menu_selector(XianyouSalvationPanel::callBackSelectAllLeft)},
        {"callBackSelectAllRight", menu_selector(XianyouSalvationPanel::callBackSelectAllRight)},
        {"onExchange", menu_selector(XianyouSalvationPanel::onExchange)},
    };
    for (const auto& selector : kSelectors)
        if (std::strcmp(name, selector.name) == 0) return selector.handler;
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouSalvationPanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                            const char*)
{
    return nullptr;
}

void XianyouSalvationPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Both ticks start hidden, matching selection case 0, and the labels show a blank until real
    // figures arrive.
    if (c1) c1->setVisible(false);
    if (c2) c2->setVisible(false);
    if (m_pCount) m_pCount->setString(" ");
    if (m_pCurrentValue) m_pCurrentValue->setString(" ");
    // The tables are built in code, not bound from the layout. reloadCharacter returns early while
    // they are null, so nothing is listed before this has run.
    m_pNpcTable = MMTableViewLayer::create();
    m_pSoulTable = MMTableViewLayer::create();
    // Two viewports of 320 by 420 side by side, the left from x -320 to 0 and the right from 0 to
    // 320. With rows 140 high, three rows, or six entries, fit without scrolling.
    const marmot::MMPoint positions[] = {marmot::MMPoint(-320, -195), marmot::MMPoint(0, -195)};
    MMTableViewLayer* tables[] = {m_pNpcTable, m_pSoulTable};
    for (int i = 0; i < 2; ++i) {
        tables[i]->setTouchPriority(-129);
        tables[i]->setTablePar(marmot::MMSize(320, 420), positions[i], marmot::MMSize(320, 140),
                               CellType_XianyouSalvationCell, false);
        addChild(tables[i], 10);
    }
    // The menus get -256 against the tables' -129; the lower number is asked first, so a button
    // lying over a table gets the touch before the list can take it as a drag.
    for (marmot::MMMenu* menu : {m_pSubMenu, m_pMenu, m_pSelectAllMenu, m_pExchangeMenu})
        if (menu) menu->setTouchPriority(-256);
}

void XianyouSalvationPanel::setData()
{
    updateUIEatBudda(nullptr);
}

// Serves both as the answer handler and as the plain reset. Only a string object counts as an
// answer; setData and updateLists pass null, which skips the message and leaves m_bInFlight as it
// is, so a model update arriving before the answer does not reopen the release button.
void XianyouSalvationPanel::updateUIEatBudda(marmot::MMObject* result)
{
    if (auto* merit = dynamic_cast<marmot::MMString*>(result)) {
        m_bInFlight = false;
        // The time-out belongs to the release just answered. Left running, it could fire during a
        // later release and clear that one's flag too early.
        unschedule(schedule_selector(XianyouSalvationPanel::releaseTimedOut));
        const std::string text = "恭喜，获得" + std::to_string(merit->intValue()) + "功德!";
        Singleton<MessageBoxManager>::getInstance()->setMsg(text.c_str(), 0, nullptr, true, false);
        setGongdeValue(0);
        setNPCGongdeValue(0);
        setSoulGongdeValue(0);
    }
    setSoulGongdeValue(0);
    setSelectBtnCase(0);
    // Must come before reloadCharacter, which appends to m_pNpcList: without emptying it, the
    // companions would be listed twice after a refresh.
    for (marmot::MMArray* list : {m_pNpcIdArray, m_pNpcCountArray, m_pSoulIdArray, m_pSoulCountArray, m_pNpcList})
        emptyArray(list);
    setIsHaveData(false);
    reloadCharacter();
}

void XianyouSalvationPanel::updateLists(marmot::MMObject*)
{
    updateUIEatBudda(nullptr);
}

// Orders by rising quality. The values are compared as numbers, so "9" comes before "10", which a
// text comparison would reverse. Equal qualities give false both ways, as a sort predicate
// requires, and so does an entry that is not a Character.
bool XianyouSalvationPanel::compareCharacterList(marmot::MMObject* a, marmot::MMObject* b)
{
    auto* first = dynamic_cast<Character*>(a);
    auto* second = dynamic_cast<Character*>(b);
    if (first == nullptr || second == nullptr) return false;
    return strtoi(first->quality) < strtoi(second->quality);
}

// Refills both tables from the player's model. It expects m_pNpcList to be empty and leaves the id
// and count arrays alone, so updateUIEatBudda, which clears them, is the way to call it. Without a
// player or the tables it stops after emptying the rows.
void XianyouSalvationPanel::reloadCharacter()
{
    Person* me = companionviews::player("XianyouSalvationPanel");
    if (m_pCurrentValue) {
        // The merit figure is a child node of the label, so the old one has to go first or the
        // numbers would be drawn over each other.
        m_pCurrentValue->removeAllChildrenWithCleanup(true);
        if (me) m_pCurrentValue->addChild(UIHelper::getNewNum(me->merit, 3, 0, 0, true));
    }
    // Also brings back the idle buttons if a selection was showing.
    setGongdeValue(0);
    emptyArray(m_pNpcRowArray);
    emptyArray(m_pSoulRowArray);
    if (me == nullptr || m_pNpcTable == nullptr || m_pSoulTable == nullptr) return;

    if (marmot::MMArray* companions = me->getNpcList()) {
        for (unsigned int i = 0; i < companions->count(); ++i) {
            auto* npc = dynamic_cast<NPC*>(companions->objectAtIndex(i));
            // The model marks the bench with "0" or less.
            if (npc == nullptr || strtoi(npc->position) > 0 || npc->inhufa) continue;
            m_pNpcList->addObject(npc);
        }
        // Sorts the filtered list, not the one getNpcList returned, so the order of the player's
        // companions stays untouched. The rows are cut afterwards because they copy the order at
        // that moment.
        if (m_pNpcList->count() > 1) UIHelper::stdSort(m_pNpcList, compareCharacterList);
        buildRows(m_pNpcList, m_pNpcRowArray);
        m_pNpcTable->reload(m_pNpcRowArray, CellType_XianyouSalvationCell, true);
        // Fewer than six entries make at most three rows, which the 420 high viewport shows whole.
        if (m_pNpcList->count() < 6) m_pNpcTable->setInitContenOffSetMax(false);
    }
    if (marmot::MMArray* stones = me->getSoulNPCList()) {
        // Unlike the companions, the stones are sorted directly in the list that getSoulNPCList
        // returned; there is no filtered list in between.
        if (stones->count() > 1) UIHelper::stdSort(stones, compareCharacterList);
        buildRows(stones, m_pSoulRowArray);
        isHaveBingYuanshen = false;
        isHaveYiYuanshen = false;
        for (unsigned int i = 0; i < stones->count(); ++i) {
            auto* stone = dynamic_cast<SoulNPC*>(stones->objectAtIndex(i));
            if (stone == nullptr) continue;
            const int quality = strtoi(stone->quality);
            // The flags are cumulative: a stone of quality 1 sets both, one of quality 2 only the
            // second, one of quality 3 neither. The limits 1 and 2 must agree with those in
            // showSelectAll and with the selection case used by callBackRightBtn.
            if (quality <= 1) isHaveBingYuanshen = true;
            if (quality <= 2) isHaveYiYuanshen = true;
        }
        m_pSoulTable->reload(m_pSoulRowArray, CellType_XianyouSalvationCell, true);
        if (stones->count() < 6) m_pSoulTable->setInitContenOffSetMax(false);
    }
}

// Keeps the id and count arrays in step: entry n of one belongs to entry n of the other, so
// additions and removals are done on both. Does nothing before onEnter has made the arrays. Merit
// is not touched here for a plain pick; updateUI does that.
void XianyouSalvationPanel::dealWithData(const std::string& id, int kind, bool add)
{
    if (m_pNpcIdArray == nullptr) return;
    if (kind == 0) {
        const int at = indexOf(m_pNpcIdArray, id);
        if (at < 0) {
            m_pNpcIdArray->addObject(marmot::MMString::create(id));
            m_pNpcCountArray->addObject(marmot::MMString::create("1"));
        } else if (add) {
            // Counts are kept as text, so a further pick reads "1", adds one and stores "2" in the
            // same place.
            const int count = strtoi(textAt(m_pNpcCountArray, at)) + 1;
            m_pNpcCountArray->replaceObjectAtIndex(at, marmot::MMString::create(std::to_string(count)));
        } else {
            // Taking back a companion drops its whole entry, whatever the count was.
            m_pNpcIdArray->removeObjectAtIndex(at);
            m_pNpcCountArray->removeObjectAtIndex(at);
        }
    } else if (kind == 1) {
        // A hand pick ends a running grade pick. The merit of the grade pick is taken out and the
        // marks are cleared before this stone is recorded; done later, the reset would empty the
        // id just added.
        if (getSelectBtnCase() != 0) {
            setSelectBtnCase(0);
            backToNormalSoulData();
            backToNormalSoulUI();
        }
        const int at = indexOf(m_pSoulIdArray, id);
        if (at < 0) {
            m_pSoulIdArray->addObject(marmot::MMString::create(id));
            m_pSoulCountArray->addObject(marmot::MMString::create("1"));
        } else {
            const int count = strtoi(textAt(m_pSoulCountArray, at)) + 1;
            m_pSoulCountArray->replaceObjectAtIndex(at, marmot::MMString::create(std::to_string(count)));
        }
    }
}

// Books one pick into its share and derives the total from the two shares. With 100 from
// companions and 60 from stones the total is 160; taking back a companion worth 30 leaves 70 and
// 60, so 130. The add flag counts for companions only.
void XianyouSalvationPanel::updateUI(int merit, int kind, bool add)
{
    m_nAddGongdeValue = merit;
    if (kind == 0) {
        setNPCGongdeValue(add ? getNPCGongdeValue() + merit : getNPCGongdeValue() - merit);
    } else if (kind == 1) {
        setSoulGongdeValue(getSoulGongdeValue() + merit);
    }
    setGongdeValue(getNPCGongdeValue() + getSoulGongdeValue());
}

// Central place for the total: besides the label it keeps the selection state in line, on above
// zero and off at zero or below. The state is changed only when it differs, so the buttons are not
// switched again on every pick.
void XianyouSalvationPanel::setGongdeValue(int value)
{
    m_nGongdeValue = value;
    if (value <= 0 && getIsHaveData()) setIsHaveData(false);
    if (value > 0 && !getIsHaveData()) setIsHaveData(true);
    if (m_pCount) m_pCount->setString(UIHelper::shownFigure(std::to_string(value)).c_str());
}

void XianyouSalvationPanel::setIsHaveData(bool value)
{
    m_bIsHaveData = value;
    showBtnByCase(value ? 1 : 0);
}

// 0 means no grade pick, 1 stones up to quality 1, 2 stones up to quality 2. The number doubles as
// the quality limit when the release is put together.
void XianyouSalvationPanel::setSelectBtnCase(int value)
{
    m_nSelectBtnCase = value;
    showSelectAllBtnByCase(value);
}

// Case 2 shows c1 and case 1 shows c2, so the numbers run crosswise; case 0 hides both. Other
// values leave the ticks alone.
void XianyouSalvationPanel::showSelectAllBtnByCase(int value)
{
    if (value < 0 || value > 2) return;
    if (c1) c1->setVisible(value == 2);
    if (c2) c2->setVisible(value == 1);
}

// The idle set (exit) and the selection set (left and right buttons) exclude each other. Values
// other than 0 and 1 change nothing.
void XianyouSalvationPanel::showBtnByCase(int value)
{
    if (value != 0 && value != 1) return;
    const bool selected = value == 1;
    if (m_pExitFont) m_pExitFont->setVisible(!selected);
    if (m_pSubMenu) m_pSubMenu->setVisible(!selected);
    if (m_pLeftBtnFont) m_pLeftBtnFont->setVisible(selected);
    if (m_pRightBtnFont) m_pRightBtnFont->setVisible(selected);
    if (m_pMenu) m_pMenu->setVisible(selected);
}

// Adds the merit of the stones within the grade, count times merit per stone: 3 stones worth 20
// each add 60. It starts from the present total, so an earlier stone share must already be
// removed, as selectAll does; otherwise it would count twice. The id arrays are not filled here.
void XianyouSalvationPanel::showSelectAll(int which)
{
    Person* me = companionviews::player("XianyouSalvationPanel");
    marmot::MMArray* stones = me ? me->getSoulNPCList() : nullptr;
    const int limit = which != 0 ? 2 : 1;
    int total = getGongdeValue();
    for (unsigned int i = 0; stones && i < stones->count(); ++i) {
        auto* stone = dynamic_cast<SoulNPC*>(stones->objectAtIndex(i));
        if (stone == nullptr || strtoi(stone->quality) > limit) continue;
        const int merit = strtoi(stone->count) * strtoi(stone->spiritMeritNum);
        setSoulGongdeValue(getSoulGongdeValue() + merit);
        total += merit;
    }
    setGongdeValue(total);
}

// Drops the companion picks and marks but leaves the merit figures to the caller. The marks are
// cleared before the reload so that the rows are built from the cleared state.
void XianyouSalvationPanel::backToNormalNPC()
{
    emptyArray(m_pNpcIdArray);
    emptyArray(m_pNpcCountArray);
    for (unsigned int i = 0; m_pNpcList && i < m_pNpcList->count(); ++i)
        if (auto* npc = dynamic_cast<Character*>(m_pNpcList->objectAtIndex(i))) npc->setSelected(false);
    if (m_pNpcTable == nullptr) return;
    // Read before the reload and put back after it, so the list stays where the player had
    // scrolled.
    const marmot::MMPoint offset = m_pNpcTable->getContentOffSet();
    m_pNpcTable->reload(m_pNpcRowArray, CellType_XianyouSalvationCell, true);
    m_pNpcTable->setContentOffSet(offset);
}

// Clears stone picks and marks without correcting the merit, which suits callBackLeftBtn because
// it zeroes the figures itself. Use backToNormalSoulData where the companions' share has to
// survive.
void XianyouSalvationPanel::backToNormalSoul()
{
    emptyArray(m_pSoulIdArray);
    emptyArray(m_pSoulCountArray);
    backToNormalSoulUI();
}

// Takes only the stones out of the total: 160 with 60 from stones becomes 100. Both figures are
// read before the share is zeroed, as the subtraction needs the old one. If nothing remains,
// setGongdeValue returns to the idle buttons.
void XianyouSalvationPanel::backToNormalSoulData()
{
    const int total = getGongdeValue();
    const int stones = getSoulGongdeValue();
    setSoulGongdeValue(0);
    setGongdeValue(total - stones);
    emptyArray(m_pSoulIdArray);
    emptyArray(m_pSoulCountArray);
}

// Clears the marks on the player's stones, then reloads the table at its old scroll position.
// Picks and merit stay as they are.
void XianyouSalvationPanel::backToNormalSoulUI()
{
    Person* me = companionviews::player("XianyouSalvationPanel");
    marmot::MMArray* stones = me ? me->getSoulNPCList() : nullptr;
    for (unsigned int i = 0; stones && i < stones->count(); ++i)
        if (auto* stone = dynamic_cast<Character*>(stones->objectAtIndex(i))) stone->setSelected(false);
    if (m_pSoulTable == nullptr) return;
    const marmot::MMPoint offset = m_pSoulTable->getContentOffSet();
    m_pSoulTable->reload(m_pSoulRowArray, CellType_XianyouSalvationCell, true);
    m_pSoulTable->setContentOffSet(offset);
}

void XianyouSalvationPanel::saveScrollViewData()
{
    if (m_pNpcTable && m_pNpcTable->getTableView()) m_obNpcOffset = m_pNpcTable->getContentOffSet();
    if (m_pSoulTable && m_pSoulTable->getTableView()) m_obSoulOffset = m_pSoulTable->getContentOffSet();
}

// Common body of the two grade buttons, which work as toggles. The state is the grade to pick,
// available says whether a stone of that grade exists, and missing is the message if none does.
// Both checks come before any reset, so a refused press keeps the current picks.
void XianyouSalvationPanel::selectAll(int state, bool available, const char* missing)
{
    Person* me = companionviews::player("XianyouSalvationPanel");
    if (!hasStones(me)) {
        companionviews::toast("没有灵魂石可以超度");
        return;
    }
    if (!available) {
        companionviews::toast(missing);
        return;
    }
    // Earlier stone picks, by hand or by grade, are dropped first, so switching from case 1 to
    // case 2 does not add the low grade twice. The case is compared only after this, and pressing
    // the active button again therefore just ends with nothing picked among the stones.
    backToNormalSoulData();
    backToNormalSoulUI();
    if (getSelectBtnCase() == state) {
        setSelectBtnCase(0);
        return;
    }
    setSelectBtnCase(state);
    showSelectAll(state == 2 ? 1 : 0);
    // setGongdeValue turns the selection on only for a total above zero. Stones worth no merit
    // would leave the release button hidden, so it is switched on here.
    if (!getIsHaveData()) setIsHaveData(true);
}

void XianyouSalvationPanel::callBackSelectAllLeft(marmot::MMObject*)
{
    selectAll(2, isHaveYiYuanshen, "没有乙级及其以下的灵魂石可以超度");
}

void XianyouSalvationPanel::callBackSelectAllRight(marmot::MMObject*)
{
    selectAll(1, isHaveBingYuanshen, "没有丙级及其以下的灵魂石可以超度");
}

// Cancels the whole selection: ids and marks first, then the tick, both shares and the total.
void XianyouSalvationPanel::callBackLeftBtn(marmot::MMObject*)
{
    backToNormalNPC();
    backToNormalSoul();
    setIsHaveData(false);
    setSelectBtnCase(0);
    setNPCGongdeValue(0);
    setSoulGongdeValue(0);
    setGongdeValue(0);
}

// Builds and sends the release. The in-flight test stands at the top as well as in sendRelease so
// that an ignored press does not alter the pick arrays. The pick arrays are used without null
// checks, so onEnter must have run.
void XianyouSalvationPanel::callBackRightBtn(marmot::MMObject*)
{
    if (m_bInFlight) {
        marmot::MMLog("XianyouSalvationPanel: a release is in flight");
        return;
    }
    Person* me = companionviews::player("XianyouSalvationPanel");
    const int grade = getSelectBtnCase();
    // Only now does a grade pick become ids. Each stone entry within the grade goes in with its
    // full count, whereas hand picks are already in the arrays.
    if (grade != 0 && me && me->getSoulNPCList()) {
        marmot::MMArray* stones = me->getSoulNPCList();
        for (unsigned int i = 0; i < stones->count(); ++i) {
            auto* stone = dynamic_cast<SoulNPC*>(stones->objectAtIndex(i));
            if (stone == nullptr || strtoi(stone->quality) > grade) continue;
            // A second press before the answer must not list the stones twice.
            if (indexOf(m_pSoulIdArray, stone->instanceId) >= 0) continue;
            m_pSoulIdArray->addObject(marmot::MMString::create(stone->instanceId));
            m_pSoulCountArray->addObject(marmot::MMString::create(stone->count));
        }
    }
    // One companion with id 12 and three stones with id 40 give "ReleaseSoul 12:0:1,40:1:3". The
    // middle field is the kind, and the extra comma between the groups is added only when both
    // have entries.
    std::string command = "ReleaseSoul ";
    for (unsigned int i = 0; i < m_pNpcIdArray->count(); ++i) {
        if (i > 0) command += ",";
        command += textAt(m_pNpcIdArray, i) + ":0:" + textAt(m_pNpcCountArray, i);
    }
    if (m_pSoulIdArray->count() > 0 && m_pNpcIdArray->count() > 0) command += ",";
    for (unsigned int j = 0; j < m_pSoulIdArray->count(); ++j) {
        if (j > 0) command += ",";
        command += textAt(m_pSoulIdArray, j) + ":1:" + textAt(m_pSoulCountArray, j);
    }
    saveScrollViewData();
    sendRelease(command);
}

// The flag is set and the time-out started before the message goes out, so a repeated call is
// refused from that point on.
bool XianyouSalvationPanel::sendRelease(const std::string& command)
{
    if (m_bInFlight) {
        marmot::MMLog("XianyouSalvationPanel: a release is in flight");
        return false;
    }
    m_bInFlight = true;
    scheduleOnce(schedule_selector(XianyouSalvationPanel::releaseTimedOut), kReleaseTimeout);
    GameManager::shareManager()->sendMessage(command, false);
    return true;
}

// Only lifts the block. Picks and figures stay, so the player can press release again with the
// same selection.
void XianyouSalvationPanel::releaseTimedOut(float)
{
    marmot::MMLog("XianyouSalvationPanel: the release went unanswered");
    m_bInFlight = false;
}

// The loaded layout may not give the expected type, hence the cast and the log. The picker gets
// its data before it is added, and its order of 1000 puts it above the tables at 10.
void XianyouSalvationPanel::showSalvationCountInfo(const std::string& companionTypeId)
{
    auto* picker = dynamic_cast<SalvationCountInfo*>(UIHelper::getCCBLayer(
        "mmb/", "SalvationCountInfo", SalvationCountInfoLoader::loader(), nullptr, "CommonInfo",
        CommonInfoLoader::loader()));
    if (picker == nullptr) {
        marmot::MMLog("XianyouSalvationPanel: the layout SalvationCountInfo gave no picker");
        return;
    }
    picker->setData(companionTypeId);
    addChild(picker, 1000);
}

// Works only when the panel sits directly in a HelpPage; under another parent the tap has no
// effect.
void XianyouSalvationPanel::callBackExit(marmot::MMObject*)
{
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) host->backToPanel(nullptr);
}

void XianyouSalvationPanel::onExchange(marmot::MMObject*)
{
    // The sub index is stored before the panel change is posted, so it is already in place if the
    // change is handled within the call.
    GameInfo::getInstance()->setActivitySubIndex(static_cast<ScrollPanelType>(13));
    companionviews::post("uiChangePanel", marmot::MMInteger::create(PanelType_OpenServiceActivities));
}

XianyouSalvationPanelLoader* XianyouSalvationPanelLoader::loader()
{
    auto* loader = new XianyouSalvationPanelLoader();
    loader->autorelease();
    return loader;
}

// Lets the layout reader build the panel through create(), so init has run before members are
// bound and onNodeLoaded is called.
marmot::MMNode* XianyouSalvationPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return XianyouSalvationPanel::create();
}
