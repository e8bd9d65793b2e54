/*
 * Shows the player's chat lines under two tabs, lets the player speak, and turns choices made on a
 * line into commands. The lines live in the player's Person object; setCurrentCheckBox reads them
 * afresh on each redraw. While the panel is on the scene, "uiSpeak" triggers such a redraw and
 * "Data_FromUIAlertView" brings typed text to sendChatMsg. A tap on a row comes in through
 * callbackFromChild, and the popup's answer through callbackFromSubUI. Commands leave through
 * GameManager.
 */
#include "Classes/ui/panel/chat/ChatPanel.h"

#include <cstdlib>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/chat/ChatSubInfo.h"
#include "Classes/ui/panel/chat/UIAlertViewManage.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

// init loads these and the destructor drops them from the texture cache by the same keys, so a
// picture added here is covered at both ends.
const char* const kTextures[] = {
    "image/ui/friendAndMail/disable/bg_haoyou_013.png",
    "image/ui/friendAndMail/disable/bg_liaotian_001.png",
    "image/ui/friendAndMail/disable/bg_liaotian_002.png",
    "image/ui/friendAndMail/disable/bg_liaotian_003.png",
};
// The order is the tab number: 0 shows all lines, 1 those of channel 1. Another caption also needs
// the two counts of 2 in init raised and a branch in setCurrentCheckBox.
const char* kTabCaptions[] = {"全部", "世界"};
// The speak button's height above the bottom edge: the button is 72 points
// high, the bottom menu's body reaches 96 points up and the list ends 172
// points up, so the button stands between the two.
const float kSpeakY = 134;
// The width of the screen frame's side borders (the panel host's frame).
const float kFrameBorder = 8;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// A command is a word, a space and its argument, as in "ViewTeam " followed by an id.
void send(const std::string& command)
{
    GameManager::shareManager()->sendMessage(command, false);
}

}  // namespace

ChatPanel::~ChatPanel()
{
    marmot::MMLog("ChatPanel进入析构");
    MM_SAFE_RELEASE(m_pWorldList);
    for (const char* texture : kTextures) marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(texture);
}

ChatPanel* ChatPanel::create()
{
    auto* panel = new ChatPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool ChatPanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_Chat);
    setSubUICount(2);
    // No tab is chosen yet, so a first click on tab 0 is not taken for a repeat by menuClick.
    m_nCurCheckBox = -1;
    m_pSpeakLayer = nullptr;
    for (const char* texture : kTextures) marmot::MMTextureCache::sharedTextureCache()->addImage(texture);

    const marmot::MMPoint centrePoint = SmartRes::sharedRes()->getCenter();
    const float offset = AutoLayer::shared()->getGlobalOffset();
    // The list's shade lies inside the screen frame's side borders, which stay
    // as bright as on every other panel.
    marmot::MMLayerColor* shade = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 102},
                                                               640 - 2 * kFrameBorder, 760 - 2 * offset);
    // Children are placed relative to the screen's centre, so a screen point has the centre
    // subtracted. With the centre at (320, 480), the shade's corner (8, 90) becomes (-312, -390).
    shade->setPosition(marmot::MMPoint(kFrameBorder - centrePoint.x, 90 - centrePoint.y));
    addChild(shade);
    setTakesAllTouches(true);

    m_pSpeakLayer = marmot::MMLayer::create();
    m_pSpeakLayer->setPosition(marmot::MMPoint(0, 0));
    addChild(m_pSpeakLayer);
    marmot::MMSprite* normal = marmot::MMSprite::createWithSpriteFrameName("bt_normal_020.png");
    marmot::MMSprite* down = marmot::MMSprite::createWithSpriteFrameName("bt_down_020.png");
    // If either frame is missing there is no button to tap, but the caption below is still made.
    if (normal && down) {
        m_pSpeakButton = marmot::MMMenuItemSprite::create(normal, down, this, menu_selector(ChatPanel::speakTapped));
        m_pSpeakButton->setPosition(marmot::MMPoint(0, kSpeakY - centrePoint.y));
        m_pSpeakButton->setScaleX(0.67f);
        marmot::MMMenu* menu = marmot::MMMenu::create(m_pSpeakButton, nullptr);
        menu->setPosition(marmot::MMPoint(0, 0));
        // Ahead of the list's -129, so the button is offered a touch before the list.
        menu->setTouchPriority(-501);
        m_pSpeakLayer->addChild(menu, 3, 0);
    } else {
        marmot::MMLog("ChatPanel: the speak button's frames are missing");
    }
    // The caption is a separate label over the button at the same point, not part of the menu
    // item, so the button's 0.67 horizontal scale does not squeeze the letters.
    marmot::MMLabelTTF* caption = marmot::MMLabelTTF::create("发言", "Helvetica-Bold", 24);
    caption->setColor(marmot::mmColor3B{255, 255, 255});
    caption->disableStroke();
    caption->setPosition(marmot::MMPoint(0, kSpeakY - centrePoint.y));
    m_pSpeakLayer->addChild(caption, 4);

    // Starting sizes only: setCurrentCheckBox puts its own in their place as soon as the player's
    // line list is there.
    m_fCellWidth = 610;
    m_fCellHeight = 120;
    m_pTableLayer = MMTableViewLayer::create();
    m_pTableLayer->setTouchPriority(-129);
    // The list's bottom stays above the speak button: four and a half rows.
    m_pTableLayer->setTablePar(marmot::MMSize(m_fCellWidth, m_fCellHeight * 4.5f),
                               marmot::MMPoint(-m_fCellWidth / 2, -m_fCellHeight * 2),
                               marmot::MMSize(m_fCellWidth, m_fCellHeight), CellType_ChatCell, false);
    m_pTableLayer->setPosition(marmot::MMPoint(0, 0));
    addChild(m_pTableLayer, 2);

    m_pWorldList = marmot::MMArray::create();
    // create() returns an autoreleased array. This reference keeps it for the panel's whole life,
    // and the destructor releases it.
    m_pWorldList->retain();

    // The header is wired up last because its tab callback leads to setCurrentCheckBox, which uses
    // both the table and m_pWorldList.
    if (ListHeadLayer* head = getListHead()) {
        head->initMenu(kTabCaptions, 2, this, static_cast<ListHeadLayer::TabSelector>(&ChatPanel::menuClick), true);
        head->menuClick(0, true);
    }
    return true;
}

void ChatPanel::onEnter()
{
    centre()->addObserver(this, callfuncO_selector(ChatPanel::addSpeak), "uiSpeak", nullptr);
    centre()->addObserver(this, callfuncO_selector(ChatPanel::sendChatMsg), "Data_FromUIAlertView", nullptr);
    MMPanel::onEnter();
    // Every entry opens on "全部", the header included.
    if (ListHeadLayer* head = getListHead()) head->menuClick(0, false);
    // Called directly because menuClick ignores a click on the tab already open. Lines that came
    // while the panel was off the scene, with no observer registered, are drawn by this call.
    setCurrentCheckBox(0);
}

// Undoes the registrations of onEnter by the same names. Text confirmed while the panel is off the
// scene is therefore not sent by it.
void ChatPanel::onExit()
{
    MMPanel::onExit();
    centre()->removeObserver(this, "uiSpeak");
    centre()->removeObserver(this, "Data_FromUIAlertView");
}

int ChatPanel::getCurrentCheckBox()
{
    return m_nCurCheckBox;
}

// The sender's tag is the tab number. A sender that is no node, or the tab already open, leaves
// the list alone, so repeated taps do not rebuild it.
void ChatPanel::menuClick(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int tab = button->getTag();
    if (tab == getCurrentCheckBox()) return;
    setCurrentCheckBox(tab);
}

void ChatPanel::setCurrentCheckBox(int tab)
{
    if (tab >= getSubUICount()) return;
    // Stored before the line list is looked up, so the choice holds even if there is nothing to
    // draw yet, and the next redraw uses it.
    m_nCurCheckBox = tab;
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* lines = me ? me->getSpeakMsgList() : nullptr;
    if (lines == nullptr) return;
    marmot::MMArray* rows = nullptr;
    if (tab == 0) {
        // The table gets the player's own array here, not a copy, so system lines and every other
        // channel show on this tab.
        rows = lines;
    } else if (tab == 1) {
        // The array is reused from one redraw to the next; without emptying it each line would be
        // listed again every time.
        m_pWorldList->removeAllObjects();
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(lines, object)
        {
            auto* line = dynamic_cast<Speaks*>(object);
            if (line && line->channel == 1) m_pWorldList->addObject(line);
        }
        rows = m_pWorldList;
    } else {
        return;
    }
    // With rows of 114, the list is 672.6 high and runs from -307.8 to 364.8 around the centre.
    // With the centre at 480 its lower edge is 172.2 points up, clear of the speak button.
    m_fCellWidth = 610;
    m_fCellHeight = 114;
    // Products in double precision, stored as float, as the sizes were designed.
    m_pTableLayer->setTablePar(
        marmot::MMSize(m_fCellWidth, static_cast<float>(static_cast<double>(m_fCellHeight) * 5.9)),
        marmot::MMPoint(-m_fCellWidth / 2, static_cast<float>(-static_cast<double>(m_fCellHeight) * 2.7)),
        marmot::MMSize(m_fCellWidth, m_fCellHeight), CellType_ChatCell, false);
    m_pTableLayer->reload(rows, CellType_ChatCell, true);
    // The list is 5.9 rows high, so six rows (684 points) are the first count that does not fit;
    // five take 570.
    m_pTableLayer->setInitContenOffSetMax(rows->count() >= 6);
}

// The object is only checked, not stored: the redraw reads the player's list, so the line must be
// in there before the notification is posted. On the "世界" tab a line of another channel is
// filtered out again.
void ChatPanel::addSpeak(marmot::MMObject* object)
{
    if (dynamic_cast<Speaks*>(object) == nullptr) {
        marmot::MMLog("ChatPanel: uiSpeak without a chat line");
        return;
    }
    setCurrentCheckBox(getCurrentCheckBox());
}

void ChatPanel::speakTapped(marmot::MMObject*)
{
    speak();
}

// Either threshold alone is enough. Level and VIP are strings, and atoi turns one without a
// leading number into 0. The typed text does not return here; it reaches sendChatMsg later by
// notification.
void ChatPanel::speak()
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return;
    const int level = std::atoi(me->level.c_str());
    const int vip = std::atoi(me->vip.c_str());
    if (level >= kSpeakLevel || vip >= kSpeakVip) {
        Singleton<UIAlertViewManage>::getInstance()->showAlertView("聊天输入框", "请输入聊天内容", "取消", "发送", "",
                                                                   kMaxLength);
        return;
    }
    const std::string text =
        "等级达到" + std::to_string(kSpeakLevel) + "级或VIP等级达到" + std::to_string(kSpeakVip) + "级，才能发言";
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    boxes->setMsg(text.c_str(), 1, this, true, false);
    boxes->setMsgLabel("系统提示", "充    值", "取    消");
    // Marks the question as the recharge offer, which msgBoxCallBackOK checks before acting.
    setMessageBoxCase(0);
}

// Owns the extra reference that ChatOC put on the string, so each exit past the type check must
// release it once. The text is copied first and does not depend on the string afterwards.
void ChatPanel::sendChatMsg(marmot::MMObject* object)
{
    auto* typed = dynamic_cast<marmot::MMString*>(object);
    if (typed == nullptr) {
        marmot::MMLog("ChatPanel: Data_FromUIAlertView without a text");
        return;
    }
    std::string text = typed->getCString();
    if (text.empty()) {
        marmot::MMLog("聊天内容不能为空");
        typed->release();
        return;
    }
    // Spaces become bars so that the message follows the command as a single word: "hi all" goes
    // out as "Speak hi|all".
    for (char& c : text)
        if (c == ' ') c = '|';
    send("Speak " + text);
    typed->release();
}

// The first argument is not used. The layout is "FriendSubInfo" but its root must be a
// ChatSubInfo, hence the cast; if that fails, no popup opens. The popup is given this panel as its
// parent before it gets the line.
void ChatPanel::callbackFromChild(int, marmot::MMObject* line)
{
    auto* popup = dynamic_cast<ChatSubInfo*>(UIHelper::getCCBLayer(
        "mmb/", "FriendSubInfo", ChatSubInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) return;
    popup->setPosition(marmot::MMPoint(320, 480));
    popup->setParentPanel(this);
    popup->setData(line);
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Choice 0 starts a mail, 1 views the speaker's team, and 2 adds or deletes a friend; other values
// do nothing. Without a line, 1 and 2 are logged and send nothing, while 0 still posts the object
// it was given.
void ChatPanel::callbackFromSubUI(int choice, marmot::MMObject* object)
{
    auto* line = dynamic_cast<Speaks*>(object);
    if (line == nullptr && (choice == 1 || choice == 2)) marmot::MMLog("ChatPanel: a popup choice without a chat line");
    // A line that came without its speaker's id names nobody to view,
    // follow or write to: refused with words, nothing sent.
    if (line && choice >= 0 && choice <= 2 && (line->speakerId.empty() || line->speakerId == "0")) {
        // Returns before the switch, so an id that is empty or "0" never ends up in a command.
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("Chat_SpeakerWithoutId"));
        return;
    }
    switch (choice) {
    case 0:
        centre()->postNotification("MailResponse", object);
        break;
    case 1:
        if (line) send("ViewTeam " + line->speakerId);
        break;
    case 2:
        if (line == nullptr) break;
        // One choice serves both ways, depending on the flag the line carries: a friend is
        // deleted, anyone else is added.
        if (line->isFriend) {
            send("DeleteFriend " + line->speakerId);
        } else {
            marmot::MMLog("发送加好友数据");
            send("AddFriend " + line->speakerId);
        }
        break;
    default:
        break;
    }
}

// Only the box opened by speak() sets case 0 in this code; an OK under any other case has no
// effect here.
void ChatPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (getMessageBoxCase() == 0) centre()->postNotification("UIChangeToRecharge");
}

// Declining the recharge offer, by cancel or by close, changes nothing in the panel.
void ChatPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void ChatPanel::msgBoxCallBackClose(marmot::MMObject*) {}
