/*
 * Sorts the player's mails into four lists, shows one of them in a table and carries out the
 * action behind a row's button. updateMailData refills the lists from the player's record,
 * setCurrentCheckBox hands the chosen list to the table, and callbackFromSubUI turns a tap into a
 * notification or a server command. "MailUpdateUI" drives the refresh through mailUpdate while the
 * panel is observing. init must have made the lists and the table before a tab can be opened.
 */
#include "Classes/ui/panel/mail/MailPanel.h"

#include <string>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

// The position here is the tab number used throughout: getOneMails maps it to a list and
// updateMailCount puts the notice on 3, "系统". Reordering the captions means changing both.
const char* kTabCaptions[MailPanel::kTabCount] = {"所有", "战斗", "好友", "系统"};

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void send(const std::string& command)
{
    GameManager::shareManager()->sendMessage(command, false);
}

// create() gives an autoreleased array, so the extra retain is what lets the panel hold it. The
// destructor releases each of the four.
marmot::MMArray* retainedArray()
{
    marmot::MMArray* list = marmot::MMArray::create();
    list->retain();
    return list;
}

}  // namespace

MailPanel::~MailPanel()
{
    marmot::MMLog("MailPanel进入析沟");
    MM_SAFE_RELEASE(allMails);
    MM_SAFE_RELEASE(battleMails);
    MM_SAFE_RELEASE(friendMails);
    MM_SAFE_RELEASE(systemMails);
    // The frames are dropped before the texture they are cut from, so neither cache keeps the mail
    // images after the panel is gone.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(
        "image/ui/friendAndMail/friendAndMail.plist");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/friendAndMail/friendAndMail.png");
}

MailPanel* MailPanel::create()
{
    auto* panel = new MailPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MailPanel::init()
{
    MMPanel::init();
    setSubUICount(kTabCount);
    setPanelType(PanelType_Mail);
    // -1 matches none of the four tabs, so the first click counts as a change even for tab 0.
    // mailUpdate reads a negative value as "no tab shown yet".
    m_currentCheckBox = -1;
    if (ListHeadLayer* head = getListHead()) {
        head->initMenu(kTabCaptions, kTabCount, this,
                       static_cast<ListHeadLayer::TabSelector>(&MailPanel::callBackMenuClick), false);
    }
    centre()->addObserver(this, callfuncO_selector(MailPanel::mailUpdate), "MailUpdateUI", nullptr);
    mailCellSize = marmot::MMSize(604, 150);
    allMails = retainedArray();
    battleMails = retainedArray();
    friendMails = retainedArray();
    systemMails = retainedArray();
    updateMailData();
    mailTable = MMTableViewLayer::create();
    mailTable->setTouchPriority(-129);
    // The view is 750 high and a row 150, so exactly five rows fit. The x of -302 is half the
    // width of 604, which centres the table on the panel's origin.
    mailTable->setTablePar(marmot::MMSize(604, 750), marmot::MMPoint(-302, -390), mailCellSize, CellType_MailCell,
                           false);
    addChild(mailTable);
    return true;
}

void MailPanel::onEnter()
{
    MMPanel::onEnter();
    // Observed from init on; a panel that comes back to the stage observes again.
    centre()->addObserver(this, callfuncO_selector(MailPanel::mailUpdate), "MailUpdateUI", nullptr);
    // The tab opens with the lists as they were last filled, so the rows are there before any
    // answer to "ReadMail". A later "MailUpdateUI" brings them up to date.
    initSubUI(GameInfo::getInstance()->getMailSubIndex());
    GameManager::shareManager()->askForScreen(this, "ReadMail");
}

void MailPanel::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    MMPanel::onExit();
    // Off the stage the panel hears no updates; onEnter registers it again.
    centre()->removeObserver(this, "MailUpdateUI");
}

void MailPanel::initSubUI(int tab)
{
    if (ListHeadLayer* head = getListHead()) head->menuClick(tab, true);
    mailTable->setInitContenOffSetMax(false);
    updateMailCount();
}

void MailPanel::callBackMenuClick(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int tab = button->getTag();
    // A tap on the shown tab stops here, which keeps the table from being reloaded and its offset
    // from being reset.
    if (tab == getCurrentCheckBox()) {
        marmot::MMLog("MailPanel: tab %d is already shown", tab);
        return;
    }
    setCurrentCheckBox(tab);
    mailTable->setInitContenOffSetMax(false);
}

int MailPanel::getCurrentCheckBox()
{
    return m_currentCheckBox;
}

// Reloads even when the tab is unchanged, because mailUpdate calls it with the current tab to
// refresh the rows. The repeat check therefore belongs in callBackMenuClick and not here.
void MailPanel::setCurrentCheckBox(int tab)
{
    if (tab >= getSubUICount()) return;
    m_currentCheckBox = tab;
    mailTable->reload(getOneMails(tab), CellType_MailCell, true);
}

int MailPanel::getCurrentType()
{
    return m_currentType;
}

void MailPanel::setCurrentType(int type)
{
    m_currentType = type;
}

void MailPanel::setData(GameObject*) {}

marmot::MMArray* MailPanel::getOneMails(int tab)
{
    switch (tab) {
    case 0: return allMails;
    case 1: return battleMails;
    case 2: return friendMails;
    case 3: return systemMails;
    default: marmot::MMLog("getMailByType error"); return nullptr;
    }
}

void MailPanel::updateMailData()
{
    // The lists are emptied before the player is looked up, so a missing player or mail list
    // leaves them empty instead of stale. They are refilled in place, which keeps the pointer
    // given to the table valid.
    for (marmot::MMArray* list : {allMails, battleMails, friendMails, systemMails}) list->removeAllObjects();
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* mails = me ? me->getMailList() : nullptr;
    if (mails == nullptr) return;
    allMails->addObjectsFromArray(mails);
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(mails, object)
    {
        auto* mail = dynamic_cast<MailInfo*>(object);
        if (mail == nullptr) continue;
        // A type without a case here, such as 7, 8 or 9, appears under "所有" alone.
        switch (mail->mailType) {
        case 1:
        case 2: battleMails->addObject(mail); break;
        case 0:
        case 3:
        case 4:
        case 5: friendMails->addObject(mail); break;
        case 6: systemMails->addObject(mail); break;
        default: break;
        }
    }
}

void MailPanel::mailUpdate(marmot::MMObject*)
{
    updateMailData();
    // Before the first tab is shown there is no tab to reload: the lists suffice.
    if (getCurrentCheckBox() < 0) return;
    setCurrentCheckBox(getCurrentCheckBox());
    marmot::MMArray* shown = getOneMails(getCurrentCheckBox());
    // Four rows take 600 of the 750 high view and five fill it. From five rows on, a refresh
    // leaves out this offset call, whereas changing tabs makes it whatever the count.
    if (shown == nullptr || shown->count() < 5) mailTable->setInitContenOffSetMax(false);
    updateMailCount();
}

void MailPanel::updateMailCount()
{
    // Counts over the player's whole list, whatever the mail's type or the tab shown. Without a
    // player the count stays 0 and the notice is cleared.
    int withAttachment = 0;
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* mails = me ? me->getMailList() : nullptr;
    marmot::MMObject* object = nullptr;
    if (mails) {
        MMARRAY_FOREACH(mails, object)
        {
            auto* mail = dynamic_cast<MailInfo*>(object);
            if (mail && mail->hasAttachment) ++withAttachment;
        }
    }
    ListHeadLayer* head = getListHead();
    if (head == nullptr) return;
    if (withAttachment > 0) head->setNoticeIconVisible(3, true);
    else head->setNoticeIconVisible(-1, false);
}

void MailPanel::changeToPKPanel(PanelType type)
{
    marmot::MMLog("changeToPKPanel");
    // A notification carries an object, so the panel type travels wrapped in an MMInteger.
    centre()->postNotification("uiChangePanel", marmot::MMInteger::create(type));
}

// The mail must not be null; callbackFromSubUI has checked it before calling.
void MailPanel::callBackCellBtn(MailInfo* mail)
{
    send("AddFriend " + mail->senderId);
}

void MailPanel::callbackFromSubUI(int, marmot::MMObject* object)
{
    auto* mail = dynamic_cast<MailInfo*>(object);
    if (mail == nullptr) {
        marmot::MMLog("MailPanel: a row without a mail");
        return;
    }
    switch (mail->mailType) {
    case 0:
    case 4:
    case 9: centre()->postNotification("MailResponse", mail); break;
    case 1:
    case 2: changeToPKPanel(PanelType_PK); break;
    case 3:
        // The flag is read at the time of the tap: a sender already added is answered, any other
        // is followed.
        if (mail->friendAdded) centre()->postNotification("MailResponse", mail);
        else callBackCellBtn(mail);
        break;
    case 6:
        // Without an attachment there is nothing to claim, so no command goes out. MailCell hides
        // the button on the same condition.
        if (!mail->hasAttachment) break;
        marmot::MMLog("发送领奖协议");
        send("GetAttach " + mail->mailId);
        break;
    default: break;
    }
}
