/*
 * Shows the player's follows and fans as a two-tab table with a count under it. init loads the
 * sprite sheet, fetches both lists and builds the table; onEnter then either asks for the lists or
 * draws what is already held. New data is announced by a notification: friendUpdateAllData fetches
 * both lists afresh and refreshPanel redraws the tab named by m_selectedTab. Taps come back as a
 * button number and a record, through callbackFromSubUI from rows and callbackFromChild from the
 * popup, and end as a text command, a notification or an unfollow question.
 */
#include "Classes/ui/panel/friends/FriendPanel.h"

#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/friends/FriendSubInfo.h"
#include "Classes/ui/panel/friends/FriendsCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

const char kSheet[] = "image/ui/friendAndMail/friendAndMail.plist";
const char kSheetTexture[] = "image/ui/friendAndMail/friendAndMail.png";
// The order is the tab number: 0 is the follows and 1 the fans, as in listOf and
// callBackMenuClick.
const char* kTabCaptions[] = {"关注", "粉丝"};
const marmot::mmColor3B kCountColour = {244, 240, 178};
const marmot::mmColor3B kCountStroke = {101, 55, 55};

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void send(const std::string& command)
{
    GameManager::shareManager()->sendMessage(command, false);
}

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

void changePanel(int type)
{
    // A notification carries an object, not a plain number, so the panel type travels wrapped in
    // an MMInteger.
    centre()->postNotification("uiChangePanel", marmot::MMInteger::create(type));
}

marmot::MMLabelTTF* countLabel(const char* text)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text, "Helvetica-Bold", 26);
    label->setColor(kCountColour);
    label->enableStroke(kCountStroke, 3);
    return label;
}

}  // namespace

// Also runs when init fails in create, with both lists still null; the safe release passes over
// those.
FriendPanel::~FriendPanel()
{
    MM_SAFE_RELEASE(m_pFollows);
    MM_SAFE_RELEASE(m_pFans);
    // Undoes the loading done in init. The frames refer to the texture, so both caches must let go
    // before its memory can be freed.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(kSheetTexture);
}

// The panel comes back autoreleased: the caller has to add it to a parent or retain it, or it goes
// with the pool.
FriendPanel* FriendPanel::create()
{
    auto* panel = new FriendPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool FriendPanel::init()
{
    if (!MMPanel::init()) return false;
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    setPanelType(PanelType_Friend);
    // refreshPanel turns away any index from this number up, so it must stay above the highest
    // tab, 1.
    setSubUICount(4);
    if (ListHeadLayer* head = getListHead()) {
        head->initMenu(kTabCaptions, 2, this, static_cast<ListHeadLayer::TabSelector>(&FriendPanel::callBackMenuClick),
                       true);
        // The follows' tab shows first: marked as chosen, without a click.
        head->menuClick(0, false);
    }
    m_rowWidth = 606;
    m_rowHeight = 112;
    m_selectedTab = 0;
    // The lists are null when there is no player yet, hence the check in the count below.
    fetchLists();
    setCurrentFocusCount(static_cast<int>(m_pFollows ? m_pFollows->count() : 0));
    setFocusCountLabelVisible(true);
    setCurrentType(0);

    m_pTable = MMTableViewLayer::create();
    // The view is 6.2 rows high, 112 * 6.2 = 694.4, so a cut-off seventh row hints that the list
    // scrolls. Its x of -606 / 2 = -303 centres the table on the panel's origin.
    m_pTable->setTablePar(marmot::MMSize(m_rowWidth, m_rowHeight * 6.2f), marmot::MMPoint(-m_rowWidth / 2, -340),
                          marmot::MMSize(m_rowWidth, m_rowHeight), CellType_FriendsCell, false);
    m_pTable->setTouchPriority(-129);
    addChild(m_pTable);
    return true;
}

void FriendPanel::onEnter()
{
    MMPanel::onEnter();
    // Observes before asking, so that an answer cannot be announced while the panel is not yet
    // listening.
    centre()->addObserver(this, callfuncO_selector(FriendPanel::friendUpdateAllData), "UIUpdataAllFriend", nullptr);
    Person* player = me();
    // The first visit draws nothing here: the rows come with friendUpdateAllData once the lists
    // have arrived. Later visits draw at once from the lists already held.
    if (player && !player->getHaveGetFriendList()) GameManager::shareManager()->askForScreen(this, "GetFriends");
    else refreshPanel(m_selectedTab);
}

void FriendPanel::onExit()
{
    // Matches the askForScreen of onEnter, which handed this panel to the manager; the observer
    // below is likewise taken back on each exit.
    GameManager::shareManager()->screenLeft(this);
    MMPanel::onExit();
    centre()->removeObserver(this, "UIUpdataAllFriend");
}

int FriendPanel::getCurrentType()
{
    return m_currentType;
}

void FriendPanel::setCurrentType(int type)
{
    m_currentType = type;
}

int FriendPanel::getCurrentFocusCount()
{
    return m_currentFocusCount;
}

void FriendPanel::setCurrentFocusCount(int count)
{
    m_currentFocusCount = count;
}

marmot::MMArray* FriendPanel::listOf(int tab) const
{
    // A tab number other than 0 or 1 gives null, which the callers count as an empty list.
    return tab == 0 ? m_pFollows : tab == 1 ? m_pFans : nullptr;
}

// Replaces both lists together, so the two tabs always come from the same fetch. Without a player
// both become null.
void FriendPanel::fetchLists()
{
    Person* player = me();
    marmot::MMArray* follows = player ? player->getFriendByType(FRIEND_FOLLOWED) : nullptr;
    marmot::MMArray* fans = player ? player->getFriendByType(FRIEND_FAN) : nullptr;
    // The new arrays are retained before the old ones are released, so an array handed out twice
    // would survive the exchange.
    MM_SAFE_RETAIN(follows);
    MM_SAFE_RETAIN(fans);
    MM_SAFE_RELEASE(m_pFollows);
    MM_SAFE_RELEASE(m_pFans);
    m_pFollows = follows;
    m_pFans = fans;
}

// Takes the tab number from the tag of the clicked button. A click on the tab already shown
// changes nothing and sends nothing.
void FriendPanel::callBackMenuClick(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int tab = button->getTag();
    if (tab == m_selectedTab) return;
    // Stored before the request goes out, because friendUpdateAllData reads it to decide which
    // list to draw when the fans arrive.
    m_selectedTab = tab;
    Person* player = me();
    // Fans not fetched yet are asked for and the redraw is left to the notification; the table
    // keeps its present rows until then.
    if (tab == 1 && player && !player->getHaveGetFansData()) {
        send("GetMyFans");
        return;
    }
    refreshPanel(tab);
}

void FriendPanel::friendUpdateAllData(marmot::MMObject*)
{
    // Type 3 switches off both this update and the popup of openPopup. init sets type 0, so it
    // applies only after someone calls setCurrentType(3).
    if (getCurrentType() == 3) return;
    fetchLists();
    marmot::MMArray* shown = listOf(m_selectedTab);
    setCurrentFocusCount(static_cast<int>(shown ? shown->count() : 0));
    refreshPanel(m_selectedTab);
}

// Redraws count and rows together from one list. The argument is only checked against the limit;
// what is drawn follows m_selectedTab.
void FriendPanel::refreshPanel(int n)
{
    if (n >= getSubUICount()) return;
    marmot::MMArray* shown = listOf(m_selectedTab);
    const int count = static_cast<int>(shown ? shown->count() : 0);
    setCurrentFocusCount(count);
    setFocusCountLabel(m_selectedTab, count);
    m_pTable->reload(shown, CellType_FriendsCell, true);
    GameInfo* info = GameInfo::getInstance();
    // msgBoxCallBackOK stores the scroll position before an unfollow, so the redraw that follows
    // puts the list back where the player left it. Without a stored position, or without a table
    // view, the default start position is used.
    if (info->getIsSetChangeOffSet() && m_pTable->getTableView()) {
        m_pTable->setContentOffSet(info->getChangedOffSet(PanelType_Friend));
    } else {
        m_pTable->setInitContenOffSetMax(false);
    }
}

// Makes the caption and the badge on first use and finds them by tag afterwards, so repeated
// refreshes change the texts and add no further nodes.
void FriendPanel::setFocusCountLabel(int tab, int count)
{
    const float g = AutoLayer::shared()->getGlobalOffset();
    auto* caption = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(kCaptionTag));
    if (caption == nullptr) {
        caption = countLabel("");
        caption->setPosition(marmot::MMPoint(100, g - 370));
        addChild(caption, 0, kCaptionTag);
    }
    caption->setString(tab == 0 ? "当前关注数量" : "当前粉丝数量");

    auto* badge = dynamic_cast<marmot::MMSprite*>(getChildByTag(kBadgeTag));
    if (badge == nullptr) {
        badge = marmot::MMSprite::createWithSpriteFrameName("bg_haoyou_002.png");
        // Without the badge picture only the caption is shown, and the next refresh tries again,
        // as no child was added under the tag.
        if (badge == nullptr) {
            marmot::MMLog("FriendPanel: frame bg_haoyou_002.png is missing");
            return;
        }
        marmot::MMLabelTTF* number = countLabel(" ");
        const marmot::MMSize size = badge->getContentSize();
        number->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
        // Tag 1 is looked up within the badge only, so it cannot clash with tags of the panel's
        // own children.
        badge->addChild(number, 1, 1);
        addChild(badge, 1, kBadgeTag);
    }
    badge->setPosition(marmot::MMPoint(250, g - 370));
    if (auto* number = dynamic_cast<marmot::MMLabelTTF*>(badge->getChildByTag(1)))
        number->setString(UIHelper::shownFigure(std::to_string(count)).c_str());
}

void FriendPanel::setFocusCountLabelVisible(bool visible)
{
    // Either child may be absent, since setFocusCountLabel makes them at the first refresh; a
    // missing one is passed over.
    if (marmot::MMNode* caption = getChildByTag(kCaptionTag)) caption->setVisible(visible);
    if (marmot::MMNode* badge = getChildByTag(kBadgeTag)) badge->setVisible(visible);
}

// The kind of the record decides what a button does. The left button of a followed player sends
// "ViewTeam " and his id, while the same button of a fan follows him back through callBackCellBtn.
void FriendPanel::callbackFromSubUI(int button, marmot::MMObject* object)
{
    auto* record = dynamic_cast<FriendArena*>(object);
    if (record == nullptr) {
        marmot::MMLog("FriendPanel: a row without a player record");
        return;
    }
    const int type = record->friendType;
    switch (button) {
    case friendrow::kLeft:
        if (type == FRIEND_FOLLOWED) send("ViewTeam " + record->m_id);
        else if (type == FRIEND_FAN) callBackCellBtn(record);
        break;
    case friendrow::kRight:
        if (type == FRIEND_FOLLOWED || type == FRIEND_FAN) callBackLeaveMessage(record);
        else if (type == FRIEND_DUEL_FOE) changePanel(PanelType_PK);
        else if (type == FRIEND_OFFERED) callBackCellBtn(record);
        break;
    case friendrow::kRow:
        openPopup(record);
        break;
    default:
        break;
    }
}

void FriendPanel::openPopup(FriendArena* record)
{
    if (getCurrentType() == 3) return;
    // The layout is read with two loaders, one for the popup and one for the CommonInfo inside it.
    // A layout of another class fails the cast and no popup opens.
    auto* popup = dynamic_cast<FriendSubInfo*>(UIHelper::getCCBLayer(
        "mmb/", "FriendSubInfo", FriendSubInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) return;
    popup->setPosition(marmot::MMPoint(0, 0));
    // Set before the popup is shown: its buttons report to this panel, and without it a tap would
    // only close the popup.
    popup->setParentPanel(this);
    popup->setData(record);
    addChild(popup);
}

// The numbers are the button tags of FriendSubInfo and must agree with the captions in its
// setBtnLabelByType. For a fan, 0 writes a message, 1 follows him and 2 opens the PK panel.
void FriendPanel::callbackFromChild(int button, marmot::MMObject* object)
{
    auto* record = dynamic_cast<FriendArena*>(object);
    if (record == nullptr) {
        marmot::MMLog("FriendPanel: a popup without a player record");
        return;
    }
    const int type = record->friendType;
    switch (button) {
    case 0:
        callBackLeaveMessage(record);
        break;
    case 1:
        if (type == FRIEND_FOLLOWED) send("ViewTeam " + record->m_id);
        else callBackCellBtn(record);
        break;
    case 2:
        if (type == FRIEND_FOLLOWED) askUnfollow(record);
        else if (type == FRIEND_FAN || type == FRIEND_DUEL_FOE) changePanel(PanelType_PK);
        else if (type == FRIEND_TREASURE_FOE) changePanel(PanelType_Lilian);
        break;
    default:
        break;
    }
}

// Only asks; the command is sent from msgBoxCallBackOK. The id is kept instead of the record, so
// the answer can be checked against the list as it is by then.
void FriendPanel::askUnfollow(FriendArena* record)
{
    const std::string text = "您是否取消对" + record->m_name + "的关注";
    Singleton<MessageBoxManager>::getInstance()->setMsg(text.c_str(), 1, this, true, false);
    setMessageBoxCase(0);
    m_pendingUnfollowId = record->m_id;
}

void FriendPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    // Case 0 is the unfollow question set in askUnfollow; an answer to any other question is
    // ignored here.
    if (getMessageBoxCase() != 0) return;
    GameInfo* info = GameInfo::getInstance();
    if (m_pTable->getTableView()) {
        // Taken before the command goes out, since the answer redraws the table; refreshPanel
        // reads the position back.
        info->setChangedOffSet(PanelType_Friend, m_pTable->getContentOffSet());
        info->setIsSetChangeOffSet(true);
    }
    // The player asked about, as the follows hold him now: one who left them
    // meanwhile is not named, and the player is told.
    Person* me = PersonManager::shareManager()->getMe();
    // A missing player or an empty id counts as not followed, so "DeleteFriend " is never sent
    // without an id.
    const bool listed = me && !m_pendingUnfollowId.empty() &&
                        listedRecord<FriendArena>(me->getFriendByType(FRIEND_FOLLOWED), m_pendingUnfollowId,
                                                  &FriendArena::m_id) != nullptr;
    if (listed) {
        send("DeleteFriend " + m_pendingUnfollowId);
    } else {
        marmot::MMLog("FriendPanel: player %s is no longer followed", m_pendingUnfollowId.c_str());
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("PlayerGone"));
    }
    // Cleared last, because both branches above still use the id.
    m_pendingUnfollowId.clear();
}

// Refusing sends nothing. The pending id stays until the next question overwrites it or an OK
// clears it.
void FriendPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void FriendPanel::msgBoxCallBackClose(marmot::MMObject*) {}

void FriendPanel::callBackCellBtn(FriendArena* record)
{
    send("AddFriend " + record->m_id);
}

void FriendPanel::callBackLeaveMessage(FriendArena* record)
{
    // The record itself is the notification's object, so the receiver learns from it whom the
    // message is for.
    centre()->postNotification("MailResponse", record);
}
