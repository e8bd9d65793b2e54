/*
 * Fills four lists from the player model and shows the one belonging to the chosen tab in a single
 * shared table. init creates the lists and the table, onEnter subscribes to notifications and asks
 * the header for the remembered tab, and menuClick records the tab and lets refreshPanel lay out
 * the table. Rows report back through callbackFromSubUI, which either raises a question or saves
 * the scroll position and posts a change of panel. The update handlers call initAllList before any
 * redraw, because refreshPanel only hands over the lists as they stand.
 */
#include "Classes/ui/panel/xianyou/XianyouPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

using companionviews::post;
using companionviews::word;

// The values double as the tags menuClick reads from the header buttons, as positions in
// kCaptionKeys and, for the first four, as indexes into kTabs, so a reordered tab has to move in
// all of those places.
enum Tab { kCompanions = 0, kSouls = 1, kEvolve = 2, kFusion = 3, kRelease = 4 };
// The message-box case of the rank-down question.
constexpr int kRankDownCase = 0;

// The extra reference keeps the array beyond the current autorelease pool; the destructor gives it
// back.
marmot::MMArray* retainedArray()
{
    marmot::MMArray* list = marmot::MMArray::create();
    list->retain();
    return list;
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// A fusion field passes when it is exactly "0" or the test holds.
bool passes(const std::string& field, bool test)
{
    // Only the exact text "0" lifts the gate. With openLevel "30", level 29 fails and level 30
    // passes; with "0" the test result does not matter.
    return field == "0" || test;
}

}  // namespace

// The lists can still be null here: create deletes the panel when init fails, and init may fail
// before any list exists.
XianyouPanel::~XianyouPanel()
{
    for (marmot::MMArray* list : {m_pNpcArray, m_pSoulArray, m_pEvolveArray, m_pCombineArray}) {
        if (list) {
            list->removeAllObjects();
            list->release();
        }
    }
    marmot::MMLog("XianyouPanel进入析构");
}

XianyouPanel* XianyouPanel::create()
{
    auto* panel = new XianyouPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool XianyouPanel::init()
{
    if (!MMPanel::init()) return false;
    m_cellWidth = 606;
    m_cellHeight = 130;
    setPanelType(PanelType_Xianyou);
    setSubUICount(kTabCount);
    static const char* const kCaptionKeys[kTabCount] = {"partner", "Soul", "Evolve", "Mix", "Decompose"};
    // texts only borrows the characters owned by captions, so captions must stay alive and
    // unchanged until initMenu has returned.
    std::string captions[kTabCount];
    const char* texts[kTabCount];
    for (int i = 0; i < kTabCount; ++i) {
        captions[i] = word(kCaptionKeys[i]);
        texts[i] = captions[i].c_str();
    }
    if (ListHeadLayer* head = getListHead()) {
        head->initMenu(texts, kTabCount, this, static_cast<ListHeadLayer::TabSelector>(&XianyouPanel::menuClick),
                       true);
    }
    initBottom(word("Partner_Find2").c_str());
    // The four arrays must exist before initAllList, which empties them without a null check.
    m_pNpcArray = retainedArray();
    m_pSoulArray = retainedArray();
    m_pEvolveArray = retainedArray();
    m_pCombineArray = retainedArray();
    initAllList();
    m_pTableView = MMTableViewLayer::create();
    m_pTableView->setTouchPriority(-129);
    addChild(m_pTableView);
    return true;
}

void XianyouPanel::onEnter()
{
    MMPanel::onEnter();
    // Observed while on stage; a panel enters once, the host builds a new one each time.
    centre()->addObserver(this, callfuncO_selector(XianyouPanel::updateSoulList), "UIUpdateSoulNPCList", nullptr);
    // The companions renewed (a reconnect's login): the lists hold only his.
    centre()->addObserver(this, callfuncO_selector(XianyouPanel::updateSoulList), "UIUpdateNPC", nullptr);
    // The new-player state is read once, on entering; a later change of the flag does not add this
    // observer.
    if (GameInfo::getInstance()->getIsNew()) {
        centre()->addObserver(this, callfuncO_selector(XianyouPanel::showUINewPlayerHuashen), "UINewPlayerXianyou",
                              nullptr);
    }
    centre()->addObserver(this, callfuncO_selector(XianyouPanel::updateUIEvolve), "UIEvolveLevel", nullptr);
    centre()->addObserver(this, callfuncO_selector(XianyouPanel::updateUIReduceActor), "UIReduceActor", nullptr);
    // Comes after the observers are registered and opens the tab menuClick last stored, so a
    // return from another screen lands on the same list.
    if (ListHeadLayer* head = getListHead()) head->menuClick(GameInfo::getInstance()->getXianyouSubIndex(), true);
}

void XianyouPanel::onExit()
{
    MMPanel::onExit();
    // Names every notification onEnter may have added, including the one that depends on the
    // new-player state, so none keeps reaching a panel that has left the stage.
    for (const char* name : {"UIUpdateSoulNPCList", "UIUpdateNPC", "UINewPlayerXianyou", "UIEvolveLevel", "UIReduceActor"})
        centre()->removeObserver(this, name);
}

bool XianyouPanel::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

// Gives null for the fifth tab, which has no list; refreshPanel returns before asking for it.
marmot::MMArray* XianyouPanel::listOf(int tab) const
{
    switch (tab) {
    case kCompanions: return m_pNpcArray;
    case kSouls: return m_pSoulArray;
    case kEvolve: return m_pEvolveArray;
    case kFusion: return m_pCombineArray;
    default: return nullptr;
    }
}

// Rebuilds all four lists from scratch. The order matters: the evolve list is picked out of the
// already sorted companions, and the fusion list is filtered first and then rearranged in place.
void XianyouPanel::initAllList()
{
    m_pNpcArray->removeAllObjects();
    m_pSoulArray->removeAllObjects();
    m_pEvolveArray->removeAllObjects();
    m_pCombineArray->removeAllObjects();
    Person* me = companionviews::player("XianyouPanel");
    // Without a player the lists stay empty rather than showing rows of an earlier state.
    if (me == nullptr) return;

    if (marmot::MMArray* companions = me->getNpcList()) {
        m_pNpcArray->addObjectsFromArray(companions);
        // Sorts the panel's own array, so the order of the array it was copied from is not touched
        // here.
        UIHelper::stdSort(m_pNpcArray, Person::compareNPCList);
    }
    if (marmot::MMArray* souls = me->getSoulNPCList()) {
        // Has to run before the copy below, which takes over whatever order the stones have at
        // that moment.
        me->sortSoulOfCount();
        m_pSoulArray->addObjectsFromArray(souls);
    }

    for (unsigned int i = 0; i < m_pNpcArray->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(m_pNpcArray->objectAtIndex(i));
        if (npc == nullptr || !me->couldHuaShen(npc)) continue;
        marmot::MMLog("npc->name==%s,需要等级==%d,typeID==%s,evolve==%s", npc->name.c_str(),
                      strtoi(npc->evolveRequiredLevel), npc->typeId.c_str(), npc->evolvelevel.c_str());
        m_pEvolveArray->addObject(npc);
    }
    if (GameInfo::getInstance()->getIsNew()) {
        // Swaps the main character into the first row for a new player: A, B, main becomes main,
        // B, A. The search starts at 1 because an entry at 0 needs no move.
        for (unsigned int i = 1; i < m_pEvolveArray->count(); ++i) {
            auto* npc = dynamic_cast<NPC*>(m_pEvolveArray->objectAtIndex(i));
            if (npc && npc->ismain) {
                m_pEvolveArray->exchangeObjectAtIndex(0, i);
                break;
            }
        }
    }

    // Fusion: recipes whose target is not owned and whose gates the player passes.
    marmot::MMArray* recipes = PersonManager::shareManager()->getCombinNPCList();
    const int level = strtoi(me->level);
    const int vip = strtoi(me->vip);
    for (unsigned int i = 0; recipes && i < recipes->count(); ++i) {
        auto* recipe = dynamic_cast<CombineBuddaData*>(recipes->objectAtIndex(i));
        if (recipe == nullptr) continue;
        if (me->isHavaNPC(recipe->targetId)) {
            marmot::MMLog("移除已经存在的ncp");
            continue;
        }
        const bool prerequisite = me->isHavaNPC(recipe->prerequisite);
        if (prerequisite && recipe->prerequisite != "0") marmot::MMLog("添加满足条件的ncp，需要前置npc");
        // All three gates must pass. A recipe with openLevel "20", vipRequirement "0" and
        // prerequisite "0" is listed from level 20 on, whatever the VIP level.
        if (passes(recipe->openLevel, level >= strtoi(recipe->openLevel)) &&
            passes(recipe->vipRequirement, vip >= strtoi(recipe->vipRequirement)) &&
            passes(recipe->prerequisite, prerequisite)) {
            m_pCombineArray->addObject(recipe);
        }
    }
    // Recipes for which the player holds as many matching companions as they
    // have ingredients come first.
    marmot::MMArray* owned = me->getNpcList();
    // front is the next free place in the leading block, and everything before it is a match. With
    // X, M, N where M and N match, i=1 gives M, X, N and i=2 gives M, N, X. The swap can change
    // the order among the recipes that do not match.
    unsigned int front = 0;
    for (unsigned int i = 0; i < m_pCombineArray->count(); ++i) {
        auto* recipe = static_cast<CombineBuddaData*>(m_pCombineArray->objectAtIndex(i));
        int ingredients = 0;
        for (const std::string& requirement : recipe->requirement)
            if (strtoi(requirement) > 0) ++ingredients;
        int matching = 0;
        for (unsigned int k = 0; owned && k < owned->count(); ++k) {
            auto* npc = dynamic_cast<NPC*>(owned->objectAtIndex(k));
            if (npc == nullptr) continue;
            for (const std::string& requirement : recipe->requirement) {
                if (npc->typeId == requirement) {
                    ++matching;
                    // One companion counts once per recipe, even if its type is named in more than
                    // one requirement.
                    break;
                }
            }
        }
        if (ingredients == matching) {
            m_pCombineArray->exchangeObjectAtIndex(i, front);
            ++front;
        }
    }
}

// Selecting the current tab again does nothing, which is why the update handlers that keep the tab
// call refreshPanel directly.
void XianyouPanel::menuClick(marmot::MMObject* tabButton)
{
    auto* node = dynamic_cast<marmot::MMNode*>(tabButton);
    if (node == nullptr) return;
    const int tab = node->getTag();
    if (tab == m_index) return;
    m_index = tab;
    refreshPanel(tab);
    // Leaves before the tab is stored, so GameInfo keeps the last list tab and the way back does
    // not lead straight out to the release screen again.
    if (tab == kRelease) return;
    // The first selection keeps the offset refreshPanel has just set, possibly one restored from
    // an earlier visit. Later switches set the initial offset again, since a position from one
    // list means nothing in another.
    if (m_bFirstShow) {
        m_bFirstShow = false;
    } else {
        m_pTableView->setInitContenOffSetMax(false);
    }
    marmot::MMLog("checkAtIndex==%d", tab);
    GameInfo::getInstance()->setXianyouSubIndex(tab);
}

// Measured from the middle of the screen: a design height of 960 and a top menu of 100 would give
// 480 - 100 = 380.
float XianyouPanel::getTopY()
{
    const float h = marmot::MMDirector::sharedDirector()->getOpenGLView()->getDesignResolutionSize().height;
    return h / 2 - MMPanel::topMenuHeight();
}

// Draws a tab from the lists as they are. It may run repeatedly for the same tab, so the soul
// caption is added only when its tag is not found, and is removed on any other tab.
void XianyouPanel::refreshPanel(int tab)
{
    if (tab == kSouls) {
        if (getChildByTag(kSoulCaptionTag) == nullptr) {
            marmot::MMLabelTTF* caption = marmot::MMLabelTTF::create(word("Partner_Get").c_str(), "Arial", 24);
            caption->setPosition(marmot::MMPoint(0, getTopY() - 100));
            caption->setColor(marmot::mmColor3B{255, 255, 255});
            addChild(caption, 100, kSoulCaptionTag);
        }
    } else if (getChildByTag(kSoulCaptionTag)) {
        removeChildByTag(kSoulCaptionTag, true);
    }
    if (tab > kRelease || tab < 0) return;
    if (tab == kRelease) {
        // The switch removes this panel while its tab header is still in the
        // tap: keep both alive until the tap returns.
        retain();
        autorelease();
        post("uiChangePanel", marmot::MMInteger::create(PanelType_Salvation));
        return;
    }
    static const struct {
        CellType cellType;
        float cellHeight;
        double rows;
    } kTabs[] = {{CellType_XianyouCell, 130, 5.05},
                 {CellType_XianyouSoulCell, 124, 4.9},
                 {CellType_XianyouHuashenCell, 124, 5.3},
                 {CellType_XianyouFitCell, 124, 5.3}};
    const auto& layout = kTabs[tab];
    m_cellWidth = 606;
    m_cellHeight = layout.cellHeight;
    // The row counts are fractional, so the last visible row is cut off: 130 * 5.05 gives 656.5
    // for companions and 124 * 4.9 gives 607.6 for stones.
    const float tableHeight = static_cast<float>(static_cast<double>(m_cellHeight) * layout.rows);
    m_pTableView->setTablePar(marmot::MMSize(m_cellWidth, tableHeight), marmot::MMPoint(-m_cellWidth / 2, -300),
                              marmot::MMSize(m_cellWidth, m_cellHeight), layout.cellType, false);
    m_pTableView->reload(listOf(tab), layout.cellType, true);
    GameInfo* info = GameInfo::getInstance();
    // Set by callbackFromSubUI when a row led to another screen; the saved offset then replaces
    // the initial one.
    if (info->getIsSetChangeOffSet()) {
        m_pTableView->setContentOffSet(info->getChangedOffSet(PanelType_Xianyou));
    } else {
        m_pTableView->setInitContenOffSetMax(false);
    }
}

// An unknown kind, or kind 2 without an NPC, changes nothing. Kind 2 splits on potential: below
// the maximum grade for the companion's quality it goes to the advance screen, at or above it the
// rank-down question is asked and the panel stays.
void XianyouPanel::callbackFromSubUI(int kind, marmot::MMObject* object)
{
    int target = 0;
    NPC* companion = nullptr;
    switch (kind) {
    case 0: target = PanelType_Huashen; break;
    case 1: target = PanelType_CombinePanel; break;
    case 2:
        companion = dynamic_cast<NPC*>(object);
        if (companion == nullptr) return;
        if (strtoi(companion->potential) >= UIHelper::getMaxGradeByQuality(companion->quality)) {
            // The answer comes in a later call, so the id is kept as text instead of a pointer to
            // the companion.
            m_sReduceNpcId = companion->instanceId;
            Singleton<MessageBoxManager>::getInstance()->setMsg(word("Partner_Down").c_str(), 1, this, true, false);
            setMessageBoxCase(kRankDownCase);
            return;
        }
        target = PanelType_Advance;
        break;
    default: return;
    }
    GameInfo* info = GameInfo::getInstance();
    // The offset is read only when the inner table view exists; otherwise the earlier saved state
    // is left alone.
    if (m_pTableView->getTableView()) {
        info->setChangedOffSet(PanelType_Xianyou, m_pTableView->getContentOffSet());
        info->setIsSetChangeOffSet(true);
    }
    // The switch removes this panel: keep it alive until the call returns,
    // and take the host first.
    auto* host = dynamic_cast<HelpPage*>(getParent());
    retain();
    autorelease();
    post("uiChangePanel", marmot::MMInteger::create(target));
    // By now the host's current panel is expected to be the new one, which receives the companion.
    // Kinds 0 and 1 leave companion null and pass nothing on.
    if (companion && host) {
        if (MMPanel* next = host->getCurPanel()) next->setData(companion);
    }
}

// Sends only for the rank-down question with a stored id; id 57 gives "ReduceActorRank 57". The
// lists are not changed here but when "UIReduceActor" arrives.
void XianyouPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (getMessageBoxCase() != kRankDownCase || m_sReduceNpcId.empty()) return;
    GameManager::shareManager()->sendMessage("ReduceActorRank " + m_sReduceNpcId, false);
}

void XianyouPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void XianyouPanel::msgBoxCallBackClose(marmot::MMObject*) {}

void XianyouPanel::callBackBottonButton(marmot::MMObject*)
{
    marmot::MMLog("XianyouPanel touchPRO==%d", getPanelTouchPriority());
    post("uiChangePanel", marmot::MMInteger::create(PanelType_Macket));
}

void XianyouPanel::setData(const NPC&) {}

void XianyouPanel::updateSoulList(marmot::MMObject*)
{
    initAllList();
    refreshPanel(m_index);
}

void XianyouPanel::updateUIReduceActor(marmot::MMObject*)
{
    initAllList();
    refreshPanel(m_index);
}

// The lists are renewed before the header selects the evolve tab, so a switch to it draws the new
// entries.
void XianyouPanel::updateUIEvolve(marmot::MMObject*)
{
    initAllList();
    if (ListHeadLayer* head = getListHead()) head->menuClick(kEvolve, true);
}

// Acts only on the text "1": the first companion that is not the main character is stored in
// GameInfo and the evolution screen opened as if its row had asked for it.
void XianyouPanel::showUINewPlayerHuashen(marmot::MMObject* value)
{
    auto* text = dynamic_cast<marmot::MMString*>(value);
    if (text && text->getString() == std::string("1")) {
        Person* me = companionviews::player("XianyouPanel");
        marmot::MMArray* companions = me ? me->getNpcList() : nullptr;
        for (unsigned int i = 0; companions && i < companions->count(); ++i) {
            auto* npc = dynamic_cast<NPC*>(companions->objectAtIndex(i));
            if (npc && !npc->ismain) {
                GameInfo::getInstance()->setNPCID(npc->instanceId);
                callbackFromSubUI(0, nullptr);
                // One companion is enough, and the panel has been switched by now, so the search
                // must not go on to request a second change.
                break;
            }
        }
    }
    // The poster retained the string for this handler.
    if (value) value->release();
}
