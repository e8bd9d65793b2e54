/*
 * Shows the player's mounts in one table with two modes: 0 for the plain list and 1 for choosing
 * mounts to release. updateHorseListUI rebuilds the rows and the bottom bar from the player model
 * on entering, on a mode change and on "UIUpdateHorseList". Ticked mounts are ids in a selection
 * shared with the HorseGoCell rows, and m_selectAll says that all were taken at once. A release
 * passes through a message box: the question stores a case number, and msgBoxCallBackOK uses it to
 * choose the command to send.
 */
#include "Classes/ui/panel/horse/HorsePanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/HorseInfo.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "Classes/ui/panel/horse/HorseTalentInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

MessageBoxManager* boxes()
{
    return Singleton<MessageBoxManager>::getInstance();
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

}  // namespace

HorsePanel::~HorsePanel()
{
    // The notification centre does not retain its observers, so a registration left behind would
    // call a destroyed panel.
    centre()->removeAllObservers(this);
    if (m_pHorses) {
        m_pHorses->removeAllObjects();
        m_pHorses->release();
    }
}

HorsePanel* HorsePanel::create()
{
    auto* panel = new HorsePanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool HorsePanel::init()
{
    if (!MMPanel::init()) return false;
    m_mode = 0;
    m_selectAll = false;
    // The selection lives outside the panel, so ticks from an earlier panel would still be there.
    HorseScreens::releaseSelection().clear();
    m_releaseId.clear();
    setPanelType(PanelType_Horse);
    if (ListHeadLayer* head = getListHead()) {
        head->setSortInfo(this, word("HorseUpLevel").c_str(),
                          static_cast<ListHeadLayer::SortSelector>(&HorsePanel::sortCallBack), true);
        head->setOneNodeInfo(word("HorseList").c_str());
        head->setColorOfSortTitleLabel(marmot::mmColor3B{255, 255, 255});
    }
    m_pHorses = marmot::MMArray::create();
    // create returns an autoreleased array; without this reference it would be gone after the
    // current frame. The destructor gives it back.
    m_pHorses->retain();
    m_pTableView = MMTableViewLayer::create();
    m_pTableView->setTouchPriority(-129);
    // The position is minus half the view size, 650 / 2 and 600 / 2, which centres the table on
    // the panel's origin.
    m_pTableView->setTablePar(marmot::MMSize(650, 600), marmot::MMPoint(-325, -300),
                              marmot::MMSize(m_cellWidth, m_cellHeight), CellType_HorseCell, false);
    addChild(m_pTableView);
    if (Person* me = HorseScreens::player("HorsePanel")) m_pHorses->addObjectsFromArray(me->getHorseList(1));
    return true;
}

void HorsePanel::onEnter()
{
    MMPanel::onEnter();
    // Observed while on stage, so a panel shown again still follows the replies.
    centre()->removeObserver(this, "UIUpdateHorseList");
    centre()->addObserver(this, callfuncO_selector(HorsePanel::updateHorseListUI), "UIUpdateHorseList", nullptr);
    updateHorseListUI(nullptr);
}

void HorsePanel::onExit()
{
    MMPanel::onExit();
    centre()->removeObserver(this, "UIUpdateHorseList");
}

void HorsePanel::callbackFromChild(int, marmot::MMObject*) {}
void HorsePanel::msgBoxCallBackCancel(marmot::MMObject*) {}
void HorsePanel::msgBoxCallBackClose(marmot::MMObject*) {}

void HorsePanel::updateHorseListUI(marmot::MMObject*)
{
    // The array is the panel's own, so emptying, filtering and sorting it leave the player's list
    // as it is.
    m_pHorses->removeAllObjects();
    Person* me = HorseScreens::player("HorsePanel");
    if (me) m_pHorses->addObjectsFromArray(me->getHorseList(1));
    if (m_mode == 1 && me) {
        // Ridden mounts cannot be released.
        for (int i = static_cast<int>(m_pHorses->count()) - 1; i >= 0; --i) {
            auto* horse = static_cast<HorseOne*>(m_pHorses->objectAtIndex(static_cast<unsigned int>(i)));
            if (me->getNpcByID(horse->equiptorid) != nullptr) m_pHorses->removeObjectAtIndex(static_cast<unsigned int>(i));
        }
    }
    if (m_mode == 0) {
        initBottom3(word("GoCatchHorse").c_str(), word("ManyHorseGo").c_str());
    } else {
        initSpecialBottom();
    }
    m_pTableView->reload(m_pHorses, m_mode == 0 ? CellType_HorseCell : CellType_HorseGoCell, true);
    GameInfo* info = GameInfo::getInstance();
    // setPanelTableContaintOffSet stores the offset before a release is sent, so the rebuilt list
    // can reappear where the player left it.
    if (info->getIsSetChangeOffSet()) {
        m_pTableView->setContentOffSet(info->getChangedOffSet(PanelType_Horse));
    } else {
        m_pTableView->setInitContenOffSetMax(false);
    }
}

void HorsePanel::reloadRows()
{
    // A new order starts from the top: the old offset would show other rows.
    m_pTableView->reload(m_pHorses, m_mode == 1 ? CellType_HorseGoCell : CellType_HorseCell, false);
    m_pTableView->setInitContenOffSetMax(false);
}

void HorsePanel::sortCallBack(marmot::MMNode*, void* order)
{
    auto* value = static_cast<marmot::MMString*>(order);
    // The header passes the order as text: "0" sorts with 0, another number with 1, and a missing
    // order counts as 1.
    const int descending = value ? strtoi(value->getCString()) : 1;
    Person::sortByCondition(SORT_OBJECT_HORSE, m_pHorses, descending != 0 ? 1 : 0);
    reloadRows();
}

void HorsePanel::setMode(int mode)
{
    m_mode = mode;
    m_selectAll = false;
    // Cleared before the rebuild, since the new rows read their ticks from the selection while
    // they are filled.
    HorseScreens::releaseSelection().clear();
    updateHorseListUI(nullptr);
}

void HorsePanel::callBackBottonButton(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int tag = button->getTag();
    if (m_mode == 0) {
        if (tag == 0) GameManager::shareManager()->sendMessage("GetCurrentTempleTask");
        else if (tag == 1) setMode(1);
        // Tag 1 has a meaning in each mode. Without this return, the tap that has just entered
        // release mode would go on into the switch and leave it again.
        return;
    }
    std::vector<std::string>& selection = HorseScreens::releaseSelection();
    switch (tag) {
    case 1: setMode(0); break;
    case 2: {
        if (selection.empty()) {
            // With nothing ticked the box is only a notice: it gets no listener and no case is
            // set.
            boxes()->setMsg(word("HorseGo3").c_str(), 1, nullptr, true, false);
            return;
        }
        bool precious = false;
        // One mount of quality 4 or higher is enough for the stronger warning: with qualities 2,
        // 5, 3 the search stops at the second. An id the player no longer holds gives null and is
        // passed over.
        for (const std::string& id : selection) {
            HorseOne* horse = HorseScreens::ownedMount(id, "HorsePanel");
            if (horse && strtoi(horse->quality) >= 4) {
                precious = true;
                break;
            }
        }
        if (precious) {
            boxes()->setSpecialMsg(word("HorseGo1").c_str(), word("HorseGo2").c_str(), 1, this, true, false);
        } else {
            boxes()->setMsg(word("HorseGo1").c_str(), 1, this, true, false);
        }
        // The OK callback carries no hint of which question was asked, so the case is recorded
        // here for msgBoxCallBackOK.
        setMessageBoxCase(kCaseReleaseMany);
        break;
    }
    case 3: {
        m_selectAll = !m_selectAll;
        if (marmot::MMNode* mark = button->getChildByTag(kCheckMarkTag)) mark->setVisible(m_selectAll);
        // Read before the reload, which is needed because the rows take their ticks from the
        // selection; restoring it afterwards keeps the same rows in view.
        const marmot::MMPoint offset = m_pTableView->getContentOffSet();
        selection.clear();
        if (m_selectAll) {
            // In this mode m_pHorses holds no ridden mounts, as updateHorseListUI has taken them
            // out, so they are not ticked here either.
            for (unsigned int i = 0; i < m_pHorses->count(); ++i)
                selection.push_back(static_cast<HorseOne*>(m_pHorses->objectAtIndex(i))->instanceId);
        }
        m_pTableView->reload(m_pHorses, CellType_HorseGoCell, true);
        m_pTableView->setContentOffSet(offset);
        break;
    }
    default: break;
    }
}

void HorsePanel::releaseHorse(HorseOne* horse)
{
    if (horse == nullptr) return;
    // The word text is a format: only the checked formatter fills it.
    const std::string text =
        WordFormat::format(word("HorseGo").c_str(), {UIHelper::getQualityStrByQuality(horse->quality)});
    // The id is kept and not the pointer, because the list may be refreshed while the question is
    // open. msgBoxCallBackOK looks the mount up again.
    m_releaseId = horse->instanceId;
    boxes()->setMsg(text.c_str(), 1, this, true, false);
    boxes()->setMsgLabel(word("SystemTips"), word("Confirm"), word("Close"));
    setMessageBoxCase(kCaseReleaseOne);
}

void HorsePanel::setPanelTableContaintOffSet()
{
    // Without an inner table there is no offset to read, and the flag is then left as it was.
    if (m_pTableView == nullptr || m_pTableView->getTableView() == nullptr) return;
    GameInfo* info = GameInfo::getInstance();
    info->setChangedOffSet(PanelType_Horse, m_pTableView->getContentOffSet());
    info->setIsSetChangeOffSet(true);
}

void HorsePanel::msgBoxCallBackOK(marmot::MMObject*)
{
    switch (getMessageBoxCase()) {
    case kCaseRecharge: centre()->postNotification("UIChangeToRecharge"); break;
    case kCaseReleaseOne:
        // Stored before the command goes out, so the refresh that follows can restore the
        // position.
        setPanelTableContaintOffSet();
        // The mount asked about, as the player holds it now: one gone
        // meanwhile is not named, and the player is told.
        if (HorseScreens::ownedMount(m_releaseId, "HorsePanel") != nullptr)
            GameManager::shareManager()->sendMessage("SellHorse " + m_releaseId);
        else
            Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
                WordController::GetInstance()->GetWordByKey("HorseGone"));
        break;
    case kCaseReleaseMany: {
        setPanelTableContaintOffSet();
        std::vector<std::string>& selection = HorseScreens::releaseSelection();
        std::string command = "SellHorse ";
        if (m_selectAll) {
            // "SellHorse true null" releases all without naming them. This relies on m_selectAll
            // being cleared as soon as one row is unticked, which callbackFromSubUI does.
            command += "true null";
        } else {
            // Only the ticked mounts the player still holds.
            std::string ids;
            // Builds a comma list: with a, b, c ticked and b gone, the command is "SellHorse false
            // a,c". If none is left the command becomes empty and nothing is sent.
            for (const std::string& id : selection)
                if (HorseScreens::ownedMount(id, "HorsePanel") != nullptr) ids += (ids.empty() ? "" : ",") + id;
            command = ids.empty() ? "" : command + "false " + ids;
        }
        if (!command.empty()) GameManager::shareManager()->sendMessage(command);
        m_selectAll = false;
        selection.clear();
        break;
    }
    default: break;
    }
}

void HorsePanel::callbackFromSubUI(int code, marmot::MMObject* data)
{
    if (code == kShowTalents) {
        marmot::MMNode* node = UIHelper::getCCBLayer("mmb/", "HorseTalentInfo", HorseTalentInfoLoader::loader(),
                                                     nullptr, "CommonInfo", CommonInfoLoader::loader());
        auto* popup = dynamic_cast<HorseTalentInfo*>(node);
        if (popup == nullptr) return;
        popup->setPosition(SmartRes::sharedRes()->getCenter());
        popup->setDelegate(this);
        Singleton<TipManager>::getInstance()->addTip(popup);
    } else if (code == kDeselected) {
        (void)data;
        // Sent by a row that was just unticked. With ten mounts all ticked, unticking one leaves
        // nine ids in the selection, and the release then names those nine. The other ticks stay.
        if (!m_selectAll) return;
        m_selectAll = false;
        marmot::MMNode* bar = getChildByTag(kBottomBarTag);
        // Tag 3 is the "select all" button that callBackBottonButton handles. The bar or the
        // button may be absent, so each step tests the one before.
        marmot::MMNode* all = bar ? bar->getChildByTag(3) : nullptr;
        if (marmot::MMNode* mark = all ? all->getChildByTag(kCheckMarkTag) : nullptr) mark->setVisible(false);
    }
}

void HorsePanel::showHorseInfo(HorseOne* horse)
{
    if (horse == nullptr) return;
    TipManager* tips = Singleton<TipManager>::getInstance();
    // Takes away a detail popup that is still open under this tag, so a second tap replaces it and
    // does not stack another on top.
    tips->removeTipByTag(HorseScreens::kInfoTag);
    marmot::MMNode* node = UIHelper::getCCBLayer("mmb/", "HorseInfo", HorseInfoLoader::loader(), nullptr,
                                                 "CommonInfo", CommonInfoLoader::loader());
    auto* popup = dynamic_cast<HorseInfo*>(node);
    if (popup == nullptr) return;
    // Button type and parent must be set before setData, which wires the buttons from the stored
    // type.
    popup->setBtnType(1);
    popup->setParentPanel(this);
    popup->setData(horse);
    popup->setTag(HorseScreens::kInfoTag);
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    tips->addTip(popup);
}
