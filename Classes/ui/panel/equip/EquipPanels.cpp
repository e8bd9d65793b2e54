/*
 * Lists the player's equipment under four tabs and lets him strengthen pieces or break them down,
 * singly or in bulk. The panel owns one array per tab; rebuildLists refetches them when the player
 * model changes, and the table is then reloaded with the open tab's array. m_decomposeMode
 * switches row type, bottom bar and the meaning of that bar's buttons, so it has to be set before
 * a rebuild. Row events arrive in callbackFromSubUI and bar taps in callBackBottonButton. Both may
 * ask through a message box, and msgBoxCallBackOK then sends the command.
 */
#include "Classes/ui/panel/equip/EquipPanels.h"

#include <algorithm>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The order is shared: position here, the tab number, the type passed to getPropsByEquipType and
// the cases in listOf must all agree. Tab 1, for example, is "Wappens", type 1 and m_pWeapons.
const char* const kTabKeys[EquipPanels::kTabCount] = {"All", "Wappens", "Defense", "Shipin"};
// Lowest player level for the miner button: 20 passes, 19 gets a toast that quotes this number.
const int kMinerLevel = 20;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

marmot::MMArray* emptyList()
{
    // Returned with one reference that belongs to the caller, so dropList can treat it like a list
    // built by the player.
    auto* list = new marmot::MMArray();
    list->init();
    return list;
}

void dropList(marmot::MMArray*& list)
{
    if (list == nullptr) return;
    // Emptied before the release, so anything else still holding the array sees no stale pieces.
    // The pointer is nulled through the reference, which makes a second call do nothing.
    list->removeAllObjects();
    list->release();
    list = nullptr;
}

MessageBoxManager* boxes()
{
    return Singleton<MessageBoxManager>::getInstance();
}

}  // namespace

EquipPanels::~EquipPanels()
{
    dropList(m_pAll);
    dropList(m_pWeapons);
    dropList(m_pDefences);
    dropList(m_pAccessories);
    // Holds ids as strings, not records, so there is nothing to release.
    m_decomposeList.clear();
}

EquipPanels* EquipPanels::create()
{
    auto* panel = new EquipPanels();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool EquipPanels::init()
{
    if (!MMPanel::init()) return false;
    m_decomposeMode = 0;
    m_decomposeList.clear();
    m_selectAll = false;
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/equip/equipUI.plist");
    // refreshPanel checks tab numbers against this count, so it has to be set before a tab opens.
    setSubUICount(kTabCount);
    setPanelType(PanelType_Equip);
    initBottom3(UIHelper::word("GoMinerEquip"), UIHelper::word("BathDessemble"));
    if (ListHeadLayer* head = getListHead()) {
        const char* captions[kTabCount];
        for (int i = 0; i < kTabCount; ++i) captions[i] = UIHelper::word(kTabKeys[i]);
        head->initMenu(captions, kTabCount, this, static_cast<ListHeadLayer::TabSelector>(&EquipPanels::menuClick),
                       false);
        head->setSortInfo(this, UIHelper::word("StrengthEquipRaisePower"),
                          static_cast<ListHeadLayer::SortSelector>(&EquipPanels::sortCallBack), false);
        head->setColorOfSortTitleLabel(marmot::mmColor3B{255, 255, 255});
    }
    Person* me = ItemScreens::player("EquipPanels");
    // Pointers to the members, in tab order, let one loop fill all four.
    marmot::MMArray** lists[kTabCount] = {&m_pAll, &m_pWeapons, &m_pDefences, &m_pAccessories};
    for (int type = 0; type < kTabCount; ++type) {
        *lists[type] = me ? me->getPropsByEquipType(type, true, 1, false, "", false) : emptyList();
    }
    // Created empty: init leaves the filling to the tab opened in onEnter.
    m_pTableView = MMTableViewLayer::create();
    m_pTableView->setTouchPriority(-129);
    // The position is minus half the size (606 / 2 = 303, 600 / 2 = 300), so the table is centred
    // on the panel's origin.
    m_pTableView->setTablePar(marmot::MMSize(606, 600), marmot::MMPoint(-303, -300), marmot::MMSize(606, 150),
                              CellType_EquipCell, false);
    m_sortOrder = 1;
    addChild(m_pTableView);
    return true;
}

void EquipPanels::onEnter()
{
    MMPanel::onEnter();
    centre()->addObserver(this, callfuncO_selector(EquipPanels::qianghua), "uiQiHuaEquip", nullptr);
    // Three separate signals: a request to strengthen a piece, a refill that reopens the current
    // tab, and a refill that applies the sort order again. onExit removes the same three names.
    centre()->addObserver(this, callfuncO_selector(EquipPanels::updateRepairEquip), "UIUpdateEquipPanelList", nullptr);
    centre()->addObserver(this, callfuncO_selector(EquipPanels::setData), "UIUpdateEquip", nullptr);
    // Returns to the tab remembered by refreshPanel, so the player finds the page he left.
    if (ListHeadLayer* head = getListHead()) head->menuClick(GameInfo::getInstance()->getEquipSubIndex(), true);
}

void EquipPanels::onExit()
{
    centre()->removeObserver(this, "uiQiHuaEquip");
    centre()->removeObserver(this, "UIUpdateEquipPanelList");
    centre()->removeObserver(this, "UIUpdateEquip");
    MMPanel::onExit();
}

void EquipPanels::callbackFromChild(int, marmot::MMObject*) {}

marmot::MMArray* EquipPanels::listOf(int tab) const
{
    // The arrays stay owned by the panel and are replaced by rebuildLists, so a returned pointer
    // must not be kept across a rebuild. A tab outside 0 to 3 gives null.
    switch (tab) {
    case 0: return m_pAll;
    case 1: return m_pWeapons;
    case 2: return m_pDefences;
    case 3: return m_pAccessories;
    default: return nullptr;
    }
}

int EquipPanels::cellType() const
{
    return m_decomposeMode ? CellType_EquipDecomposeCell : CellType_EquipCell;
}

void EquipPanels::setSelectAllTick(bool shown)
{
    marmot::MMNode* bar = getChildByTag(kBottomBarTag);
    // Tag 3 is the select-all button, the same number callBackBottonButton handles in decompose
    // mode. If the bar, the button or its tick is absent, nothing happens.
    marmot::MMNode* button = bar ? bar->getChildByTag(3) : nullptr;
    marmot::MMNode* tick = button ? button->getChildByTag(kCheckMarkTag) : nullptr;
    if (tick) tick->setVisible(shown);
}

void EquipPanels::menuClick(marmot::MMObject* tabButton)
{
    auto* node = dynamic_cast<marmot::MMNode*>(tabButton);
    // Tapping the open tab again is ignored, which also preserves the ticks made there.
    if (node == nullptr || node->getTag() == m_index) return;
    // Ticks belong to one tab, because the bulk command names a single tab; they are dropped
    // before the index moves on.
    m_decomposeList.clear();
    if (m_selectAll) {
        m_selectAll = false;
        setSelectAllTick(false);
    }
    m_index = node->getTag();
    refreshPanel(m_index);
}

void EquipPanels::restoreOffset()
{
    GameInfo* info = GameInfo::getInstance();
    // The saved position is used once callbackFromSubUI has stored one; before that the table goes
    // to its starting position.
    if (!info->getIsSetChangeOffSet()) {
        m_pTableView->setInitContenOffSetMax(false);
    } else {
        m_pTableView->setContentOffSet(info->getChangedOffSet(PanelType_Equip));
    }
}

void EquipPanels::refreshPanel(int tab)
{
    if (tab < 0 || tab >= getSubUICount()) return;
    // Reloading comes before restoring the offset, as the position has to be applied to the new
    // content.
    m_pTableView->reload(listOf(tab), static_cast<CellType>(cellType()), true);
    GameInfo::getInstance()->setEquipSubIndex(m_index);
    restoreOffset();
}

void EquipPanels::rebuildLists()
{
    Person* me = ItemScreens::player("EquipPanels");
    marmot::MMArray** lists[kTabCount] = {&m_pAll, &m_pWeapons, &m_pDefences, &m_pAccessories};
    for (int type = 0; type < kTabCount; ++type) {
        // The table may still be showing the old array, so a caller must reload it afterwards:
        // setData does so through sortCallBack, updateRepairEquip through refreshPanel.
        dropList(*lists[type]);
        *lists[type] = me ? me->getPropsByEquipType(type, false, 1, false, "", false) : emptyList();
    }
    if (m_decomposeMode) {
        // All four lists are filtered, not just the open one, since changing tabs does not fetch
        // again.
        for (int type = 0; type < kTabCount; ++type) dessembEquipData(*lists[type]);
        initSpecialBottom();
        // Runs after the bar is set up, so that the tick on it agrees with m_selectAll.
        setSelectAllTick(m_selectAll);
    } else {
        initBottom3(UIHelper::word("GoMinerEquip"), UIHelper::word("BathDessemble"));
    }
}

void EquipPanels::setData(marmot::MMObject*)
{
    rebuildLists();
    char order[16];
    // sortCallBack takes its order as an MMString, so the current number travels as text: 2
    // becomes "2" and is read back as 2. Sixteen characters suffice, as a 32-bit int needs at most
    // 11 and the terminator.
    std::snprintf(order, sizeof order, "%d", m_sortOrder);
    sortCallBack(nullptr, marmot::MMString::create(order));
    // The sort reloads the table, so the position is put back last.
    restoreOffset();
}

void EquipPanels::updateRepairEquip(marmot::MMObject*)
{
    rebuildLists();
    refreshPanel(m_index);
}

void EquipPanels::dessembEquipData(marmot::MMArray* list)
{
    Person* me = ItemScreens::player("EquipPanels");
    if (list == nullptr || me == nullptr) return;
    // Walks from the end because removal shifts later entries down. Removing index 2 of 5 moves 3
    // and 4, which have been checked already; going forward, the next piece would be skipped.
    for (int i = static_cast<int>(list->count()) - 1; i >= 0; --i) {
        auto* piece = dynamic_cast<Equipe*>(list->objectAtIndex(i));
        // A piece counts as worn when its equiptorid matches one of the player's companions; worn
        // pieces are not offered for breaking down.
        if (piece && me->getNpcByID(piece->equiptorid)) list->removeObjectAtIndex(i);
    }
}

void EquipPanels::sortCallBack(marmot::MMNode*, void* order)
{
    // The pointer is cast without a check, so callers must pass an MMString or null. Null keeps
    // the order chosen before.
    if (auto* text = static_cast<marmot::MMString*>(order)) m_sortOrder = strtoi(text->getString());
    marmot::MMArray* list = listOf(m_index);
    if (list == nullptr) return;
    // Sorts the open tab's array in place, so row order and array order stay the same.
    Person::sortByCondition(SORT_OBJECT_EQUIP, list, m_sortOrder);
    m_pTableView->reload(list, static_cast<CellType>(cellType()), false);
}

void EquipPanels::callbackFromSubUI(int code, marmot::MMObject* object)
{
    GameInfo* info = GameInfo::getInstance();
    if (m_pTableView->getTableView()) {
        // Remembered before anything else, since the action may lead to a rebuild or to another
        // panel; restoreOffset reads it back.
        info->setChangedOffSet(PanelType_Equip, m_pTableView->getContentOffSet());
        info->setIsSetChangeOffSet(true);
    }
    auto* piece = dynamic_cast<Equipe*>(object);
    // The id is kept rather than the record, because the list may be rebuilt while the message box
    // is open. An event without a piece clears it.
    m_pendingId = piece ? piece->instanceId : "";
    if (code == 2 && piece) {
        // "0" means nobody wears the piece; a worn one is refused before any question is asked.
        if (piece->equiptorid != "0") {
            ItemScreens::toast(UIHelper::word("DecomposeCantEquip"));
            return;
        }
        std::string message;
        // Quality "5" has its own text because the other one names the next grade up.
        if (piece->quality == "5") {
            message = UIHelper::word("DecomposeEquipAward1");
        } else {
            // The grade word of the next quality up.
            const std::string next(1, static_cast<char>((piece->quality.empty() ? '0' : piece->quality[0]) + 1));
            // Quality "3" gives '3' + 1 = '4', so the word for "4" is fetched; an empty quality
            // counts as '0' and gives "1". This works on the first character, so it holds for
            // single-digit qualities.
            const std::string grade = piece->getQualityIntro(next);
            message = WordFormat::format(UIHelper::word("DecomposeEquipAward2"), {grade, grade});
        }
        // Passing this makes the panel receive the answer; msgBoxCallBackOK then uses m_pendingId.
        boxes()->setMsg(message.c_str(), 1, this, true, false);
    } else if (code == 3 && m_selectAll) {
        // Ends select-all but leaves m_decomposeList alone, so the bulk command switches from
        // naming the whole tab to naming ids.
        m_selectAll = false;
        setSelectAllTick(false);
    }
}

void EquipPanels::callBackBottonButton(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int tag = button->getTag();
    // The same tags mean different things in the two modes: tag 1 enters decompose mode here and
    // leaves it in the switch below.
    if (m_decomposeMode == 0) {
        if (tag == 0) {
            Person* me = ItemScreens::player("EquipPanels");
            if (me && strtoi(me->level) >= kMinerLevel) {
                // Set before the switch is posted, so the panel that opens can already read it.
                GameInfo::getInstance()->setLilianSubIndex(2);
                centre()->postNotification("uiChangePanel", marmot::MMInteger::create(PanelType_Lilian));
            } else {
                ItemScreens::toast(WordFormat::format(UIHelper::word("OpenFunc_MinerEqiup"), {kMinerLevel}));
            }
        } else if (tag == 1) {
            // The mode and the cleared ticks must be in place before setData, which picks the
            // filter, the bar and the row type from them.
            m_decomposeMode = 1;
            m_selectAll = false;
            m_decomposeList.clear();
            setData();
        }
        return;
    }
    switch (tag) {
    case 1:
        m_selectAll = false;
        m_decomposeList.clear();
        m_decomposeMode = 0;
        setData();
        break;
    case 2:
        if (m_decomposeList.empty()) {
            // Just a notice: with no receiver given, its answer does not come back to this panel.
            boxes()->setMsg(UIHelper::word("DecomposeEquipWarn1"), 0, nullptr, true, false);
        } else if (dessemHasHighEquip()) {
            // A selection containing quality 4 or above gets a box with an additional warning
            // text; both variants report to msgBoxCallBackOK.
            boxes()->setSpecialMsg(UIHelper::word("DecomposeEquipAward3"), UIHelper::word("DecomposeEquipWarn"), 1,
                                   this, true, false);
        } else {
            boxes()->setMsg(UIHelper::word("DecomposeEquipAward3"), 1, this, true, false);
        }
        break;
    case 3: {
        m_selectAll = !m_selectAll;
        if (marmot::MMNode* tick = button->getChildByTag(kCheckMarkTag)) tick->setVisible(m_selectAll);
        const bool hasTable = m_pTableView->getTableView() != nullptr;
        const marmot::MMPoint offset = hasTable ? m_pTableView->getContentOffSet() : marmot::MMPoint();
        // Cleared in both directions. Turning select-all on then fills it with the ids of the open
        // tab, so rows and the empty check in case 2 see the same selection.
        m_decomposeList.clear();
        marmot::MMArray* list = listOf(m_index);
        if (m_selectAll && list) {
            for (unsigned int i = 0; i < list->count(); ++i) {
                if (auto* piece = dynamic_cast<Equipe*>(list->objectAtIndex(i))) m_decomposeList.push_back(piece->instanceId);
            }
        }
        m_pTableView->reload(list, CellType_EquipDecomposeCell, false);
        // The reload redraws the ticks, and the saved offset keeps the player at the row he was
        // viewing.
        if (hasTable) m_pTableView->setContentOffSet(offset);
        break;
    }
    default: break;
    }
}

bool EquipPanels::dessemHasHighEquip()
{
    // With select-all the open tab's list is the selection, so it is scanned directly; otherwise
    // the ticked ids are looked up, and pieces no longer held are passed over. Qualities "4" and
    // "5" count as high, "3" does not.
    if (m_selectAll) {
        marmot::MMArray* list = listOf(m_index);
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            auto* piece = dynamic_cast<Equipe*>(list->objectAtIndex(i));
            if (piece && strtoi(piece->quality) >= 4) return true;
        }
        return false;
    }
    Person* me = ItemScreens::player("EquipPanels");
    for (const std::string& id : m_decomposeList) {
        Equipe* piece = me ? me->getEquipByID(id) : nullptr;
        if (piece && strtoi(piece->quality) >= 4) return true;
    }
    return false;
}

void EquipPanels::msgBoxCallBackOK(marmot::MMObject*)
{
    char head[64];
    // The mode tells which question was answered: the bulk one in decompose mode, the single piece
    // otherwise.
    if (m_decomposeMode != 0) {
        if (m_selectAll) {
            // On tab 2 this sends "DessembleEquip 2 true null": the tab is named and no ids are
            // listed.
            std::snprintf(head, sizeof head, "DessembleEquip %d true null", m_index);
            GameManager::shareManager()->sendMessage(head, false);
        } else {
            std::snprintf(head, sizeof head, "DessembleEquip %d false ", m_index);
            // Only the ticked pieces the player still holds.
            Person* me = ItemScreens::player("EquipPanels");
            std::string ids;
            // Ids 101 and 102 ticked on tab 1 give "DessembleEquip 1 false 101,102". The comma
            // goes in only when ids already has text, so a skipped piece leaves no gap.
            for (const std::string& id : m_decomposeList)
                if (me && me->getEquipByID(id)) ids += (ids.empty() ? "" : ",") + id;
            // If none of the ticked pieces is still held, no command is sent.
            if (!ids.empty()) GameManager::shareManager()->sendMessage(std::string(head) + ids, false);
        }
        // Reset whether or not something was sent, so another OK cannot repeat the same selection.
        m_selectAll = false;
        m_decomposeList.clear();
        return;
    }
    // The piece asked about, as the player holds it now: one gone meanwhile
    // is not named, and the player is told.
    Person* me = ItemScreens::player("EquipPanels");
    if (m_pendingId.empty()) return;
    // Same rule as for the bulk case: the id must still belong to the player when he answers, not
    // just when he was asked.
    if (me && me->getEquipByID(m_pendingId)) {
        GameManager::shareManager()->sendMessage("DessembleEquip " + m_pendingId, false);
        return;
    }
    marmot::MMLog("EquipPanels: piece %s is no longer held", m_pendingId.c_str());
    ItemScreens::toast(WordController::GetInstance()->GetWordByKey("EquipGone"));
}

// Refusing changes nothing; ticks and mode stay as they were.
void EquipPanels::msgBoxCallBackCancel(marmot::MMObject*) {}

void EquipPanels::msgBoxCallBackClose(marmot::MMObject*) {}

void EquipPanels::qianghua(marmot::MMObject* object)
{
    // The notification carries the piece as its object; anything else is ignored.
    if (auto* piece = dynamic_cast<Equipe*>(object)) ItemScreens::openEquipStrengthen(piece, this);
}
