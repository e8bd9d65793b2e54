/*
 * Runs the arena screen: three tabs share one table, which is given a new size, cell type and
 * record list on each switch. Opening the panel asks for the ranking, and notifications then drive
 * the redraws through gainData, updateUI and updateArenaPoints. The ranking comes from the arena
 * manager at each redraw, while the reward rows live in a list built once here, whose states are
 * brought up to date and sorted when data arrives. Rows and popups report back through
 * callbackFromSubUI and callbackFromChild, and a ten-challenge request waits for the message box's
 * answer.
 */
#include "Classes/ui/panel/jingjichang/PKPanel.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/RewardRankData.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/jingjichang/PKSubInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageCenter.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

const char kSheet[] = "image/ui/jingjichang/jingjichang.plist";
const char kSheetTexture[] = "image/ui/jingjichang/jingjichang.png";
const marmot::MMPoint kTablePosition(-310, -390);
constexpr int kTabs = 3;
// These two award bits are tested by name in updatePoint, whatever the number of rows in the
// reward table.
constexpr int kTopHundredBit = 27;
constexpr int kLuckyBit = 28;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void send(const std::string& command)
{
    GameManager::shareManager()->sendMessage(command, false);
}

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

ArenaManager* arena()
{
    return ArenaManager::shareManager();
}

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// The energy is kept as text on the player. No player, or text that is not a number, counts as 0.
int challengeEnergy()
{
    Person* player = me();
    return player ? std::atoi(player->qi.c_str()) : 0;
}

bool canTakeTopAward()
{
    Person* player = me();
    return player && player->getCanTakeArenaTopAward();
}

float globalOffset()
{
    return AutoLayer::shared()->getGlobalOffset();
}

// Makes a reward row that has no entry in the manager's table. It is autoreleased, so the caller
// has to put it in a list at once to keep it.
RewardRankData* fixedRow(int kind)
{
    auto* row = new RewardRankData();
    row->m_kind = kind;
    row->autorelease();
    return row;
}

}  // namespace

PKPanel::PKPanel()
{
    // Registered for the panel's whole life, not just while it is on screen, so data that arrives
    // between construction and onEnter is still handled.
    centre()->addObserver(this, callfuncO_selector(PKPanel::gainData), "uiArenaData", nullptr);
    centre()->addObserver(this, callfuncO_selector(PKPanel::updateUI), "UI_UpdateArenaUI", nullptr);
    centre()->addObserver(this, callfuncO_selector(PKPanel::updateArenaPoints), "UIUpdataArenna_Points", nullptr);
    // The captions made by sprite frame name in gainData and showTitleInfo come from this sheet,
    // so it has to be loaded before them.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
}

PKPanel::~PKPanel()
{
    // The observers go first, so no notification can reach a panel whose lists are already
    // released.
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_rewardRankList);
    MM_SAFE_RELEASE(m_messageCenter);
    // The frames are dropped before the texture they were cut from, and the pair undoes the
    // constructor's loading.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(kSheetTexture);
    MM_SAFE_RELEASE(m_pointAwardList);
}

PKPanel* PKPanel::create()
{
    auto* panel = new PKPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool PKPanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_PK);
    setSubUICount(kTabs);
    // The tabs are numbered in caption order: 0 the ranking, 1 the exchange, 2 the rewards.
    // checkAtIndex and setCurrentCheckBox rely on this order, and so does the notice icon on tab
    // 2.
    if (ListHeadLayer* head = getListHead()) {
        const char* captions[kTabs] = {word("Rank"), word("Exchange"), word("GetAward")};
        head->initMenu(captions, kTabs, this, static_cast<ListHeadLayer::TabSelector>(&PKPanel::callBackClick), true);
    }

    m_rewardRankList = new marmot::MMArray();
    keepRecord(m_pointAwardList, arena()->getArenaPointList());
    // Kinds 0 to 2 are the fixed rows and come first. The table's rows follow from kind 3, so its
    // entry 0 becomes kind 3 and entry 4 becomes kind 7.
    for (int kind = 0; kind < 3; ++kind) m_rewardRankList->addObject(fixedRow(kind));
    marmot::MMArray* table = arena()->getRewardRankArr();
    for (unsigned int i = 0; table && i < table->count(); ++i) {
        auto* row = dynamic_cast<RewardRankData*>(table->objectAtIndex(i));
        if (row == nullptr) continue;
        // The kind, not the place in the list, identifies a row from here on, because
        // initRewardRankData sorts the list.
        row->m_kind = static_cast<int>(i) + 3;
        m_rewardRankList->addObject(row);
    }

    m_tableView = MMTableViewLayer::create();
    m_tableView->setTablePar(marmot::MMSize(640, 630), kTablePosition, marmot::MMSize(612, 140), CellType_PKMeCell,
                             false);
    m_tableView->setTouchPriority(-512);
    addChild(m_tableView, 100, kTableTag);
    m_lastCheckBox = 0;
    // Asked for last, when the table and the lists the answer will fill already exist. onExit ends
    // this with screenLeft.
    GameManager::shareManager()->askForScreen(this, "GetRanks");
    return true;
}

void PKPanel::onEnter()
{
    MMPanel::onEnter();
    // The challenge-energy purchase prompt answers only while the arena shows.
    m_messageCenter = MessageCenter::create();
    // Holds the message centre until onExit, beyond the autorelease pool's next drain.
    MM_SAFE_RETAIN(m_messageCenter);
}

void PKPanel::onExit()
{
    // Released and set to null, so the destructor's release of the same member does nothing after
    // a normal exit.
    MM_SAFE_RELEASE_NULL(m_messageCenter);
    GameManager::shareManager()->screenLeft(this);
    MMPanel::onExit();
}

int PKPanel::getCurrentCheckBox()
{
    return m_currentCheckBox;
}

// Selects a tab and rebuilds the table for it, even when that tab is already open, which is how
// the redraws refresh their rows. An index past the last tab is ignored. A negative one is stored
// as the selection but draws nothing.
void PKPanel::setCurrentCheckBox(int box)
{
    if (box >= getSubUICount()) return;
    m_currentCheckBox = box;
    m_lastCheckBox = box;
    if (box < 0) return;
    // The title strip belongs to the ranking alone, and that tab's table is also 63 points lower
    // than the others, 679 against 742.
    showTitleInfo(box == 0);
    const marmot::MMSize cell(640, 140);
    switch (box) {
    case 0:
        m_tableView->setTablePar(marmot::MMSize(640, 679), kTablePosition, cell, CellType_PKMeCell, false);
        m_tableView->reload(arena()->getArenaList(), CellType_PKMeCell, true);
        // Scrolls to the player's own row. This must follow the reload, which sets how many rows
        // there are.
        m_tableView->setContainOffSetByIndex(arena()->getMyArenaIndex());
        break;
    case 1:
        m_tableView->setTablePar(marmot::MMSize(640, 742), kTablePosition, cell, CellType_LingJiangLayer, false);
        m_tableView->reload(m_pointAwardList, CellType_LingJiangLayer, true);
        m_tableView->setInitContenOffSetMax(false);
        break;
    default:
        m_tableView->setTablePar(marmot::MMSize(640, 742), kTablePosition, cell, CellType_RankAwardCell, false);
        m_tableView->reload(m_rewardRankList, CellType_RankAwardCell, true);
        m_tableView->setInitContenOffSetMax(false);
        break;
    }
}

// A tap on the open tab does nothing here, so it neither rebuilds the table nor loses the scroll
// position. Code that needs a redraw calls setCurrentCheckBox directly.
void PKPanel::checkAtIndex(int index)
{
    if (index != getCurrentCheckBox()) setCurrentCheckBox(index);
}

void PKPanel::callBackClick(marmot::MMObject* sender)
{
    // The tab's index travels as the tag of the tapped button.
    if (auto* button = dynamic_cast<marmot::MMNode*>(sender)) checkAtIndex(button->getTag());
}

// Takes in a fresh ranking. The reward states are updated first, so any tab drawn afterwards shows
// them. Then the tab is redrawn, the scroll position is set, and the title, points and notice icon
// follow.
void PKPanel::gainData(marmot::MMObject*)
{
    initRewardRankData();
    // A refresh asked for from the player's own row stays on the open tab. Without the flag,
    // another tab gives way to the ranking.
    if (m_refresh) {
        setRefresh(false);
        setCurrentCheckBox(getCurrentCheckBox());
    } else if (getCurrentCheckBox() == 0) {
        // The list was rebuilt: its rows are new objects, so the rows shown
        // are filled again at once.
        setCurrentCheckBox(0);
    } else if (ListHeadLayer* head = getListHead()) {
        head->menuClick(0, true);
    }
    GameInfo* info = GameInfo::getInstance();
    // An offset saved by showPositionIndex takes precedence over scrolling to the player's own
    // row, so the list stays where it was after an attack on a lower-ranked player.
    if (info->getIsSetChangeOffSet()) {
        if (m_tableView->getTableView()) m_tableView->setContentOffSet(info->getChangedOffSet(PanelType_PK));
        else info->setIsSetChangeOffSet(false);
    } else {
        m_tableView->setContainOffSetByIndex(arena()->getMyArenaIndex());
    }
    showTitleInfo(getCurrentCheckBox() == 0);

    // This handler can run many times, so the old caption is removed by its tag before a new one
    // is added.
    removeChildByTag(kPointsCaptionTag, true);
    if (marmot::MMSprite* caption = marmot::MMSprite::createWithSpriteFrameName("ft_jingji_004.png")) {
        caption->setPosition(marmot::MMPoint(145, 390 - globalOffset()));
        addChild(caption, 10, kPointsCaptionTag);
    }
    showPoints(true);
    updatePoint();
}

// Redraws the open tab in place, then puts back the saved scroll offset, because the redraw moves
// the table.
void PKPanel::updateUI(marmot::MMObject*)
{
    setCurrentCheckBox(getCurrentCheckBox());
    GameInfo* info = GameInfo::getInstance();
    if (info->getIsSetChangeOffSet() && m_tableView->getTableView())
        m_tableView->setContentOffSet(info->getChangedOffSet(PanelType_PK));
    updatePoint();
    updateJifen();
}

void PKPanel::updateArenaPoints(marmot::MMObject*)
{
    updatePoint();
    // updateUI ends by drawing the points with showPoints(true), so the full figure has to be
    // drawn after it or it would be replaced.
    updateUI(nullptr);
    // Right after an exchange the figure shows every digit.
    showPoints(false);
}

void PKPanel::updateJifen()
{
    showPoints(true);
}

// Replaces the points figure instead of changing it. With the anchor at its lower left corner, the
// figure grows to the right of x 215 as digits are added.
void PKPanel::showPoints(bool tenThousands)
{
    removeChildByTag(kPointsTag, true);
    marmot::MMNode* points = UIHelper::getNewNum(arena()->m_arenaPoints, 2, -3, 0, tenThousands);
    points->setAnchorPoint(marmot::MMPoint(0, 0));
    points->setPosition(marmot::MMPoint(215, 390 - globalOffset()));
    addChild(points, 10, kPointsTag);
}

// Builds the strip on the first call and afterwards only updates the rank and the visibility. The
// rank is refreshed even when the strip is being hidden.
void PKPanel::showTitleInfo(bool visible)
{
    marmot::MMNode* strip = getChildByTag(kTitleTag);
    if (strip == nullptr) {
        strip = marmot::MMLayer::create();
        addChild(strip, 0, kTitleTag);
        if (auto* back = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_001.png")) {
            back->setPosition(marmot::MMPoint(0, 330));
            // Inside the screen's frame (8 points deep each side), clear of
            // it by its smoothed edge and 4 points: a strip as wide as the
            // screen lay over the frame's borders.
            back->setPreferredSize(marmot::MMSize(612, 76));
            back->setColor(marmot::mmc3(162, 77, 46));
            strip->addChild(back, 0, 1);
        }
        if (marmot::MMSprite* caption = marmot::MMSprite::createWithSpriteFrameName("ft_jingji_005.png")) {
            caption->setPosition(marmot::MMPoint(0, 300));
            // Anchored at its right end, the caption stops at x 0, and the rank begins at x 20
            // whatever the caption's width.
            caption->setAnchorPoint(marmot::MMPoint(1, 0));
            strip->addChild(caption);
        }
        // This text is replaced further down by picture digits. The label stays as their holder
        // and fixes where they start.
        marmot::MMLabelTTF* rank = marmot::MMLabelTTF::create(arena()->m_myRank.c_str(), "Arial", 26);
        rank->setAnchorPoint(marmot::MMPoint(0, 0));
        rank->setPosition(marmot::MMPoint(20, 315));
        rank->setColor(marmot::mmc3(145, 49, 2));
        strip->addChild(rank, 0, kTitleRankTag);
        const std::string score = WordFormat::format(word("ScoreAward"), {100});
        marmot::MMLabelTTF* award = marmot::MMLabelTTF::create(score.c_str(), "Arial", 24);
        award->setPosition(marmot::MMPoint(0, 345));
        award->setColor(marmot::mmc3(255, 255, 255));
        strip->addChild(award, 0, kTitleScoreTag);
        // Applied once, when the strip is made. Repeating it on each call would push the strip
        // further down every time.
        strip->setPositionY(strip->getPositionY() - globalOffset());
    }
    if (auto* rank = dynamic_cast<marmot::MMLabelTTF*>(strip->getChildByTag(kTitleRankTag))) {
        rank->setString(" ");
        rank->removeAllChildrenWithCleanup(true);
        // In full, as the rank rows show it.
        rank->addChild(UIHelper::getShownNum(arena()->m_myRank, 2, -3, 0, false));
    }
    strip->setVisible(visible);
}

// Sets each reward row's state from the manager's masks, then sorts. State 2 means ready to take
// and 0 already taken. A row matched by neither test keeps the state it had.
void PKPanel::initRewardRankData()
{
    ArenaManager* a = arena();
    for (unsigned int i = 0; m_rewardRankList && i < m_rewardRankList->count(); ++i) {
        auto* row = dynamic_cast<RewardRankData*>(m_rewardRankList->objectAtIndex(i));
        if (row == nullptr) continue;
        if (row->m_kind == 0) {
            // Kind 0 depends on yesterday's first place and the player record instead of a mask
            // bit.
            if (a->m_yesterdayArenaRank == 1) row->m_state = canTakeTopAward() ? 2 : 1;
            continue;
        }
        // A kind without a bit (past the masks' width) keeps its state.
        const int bit = ArenaManager::awardBitOfKind(row->m_kind);
        if (bit < 0) continue;
        // Taken is tested before activated, so a reward with both bits set ends at 0 and is not
        // offered again.
        if (a->isAwardTaken(bit)) row->m_state = 0;
        else if (ArenaManager::maskHas(a->m_arenaAwardActivated, bit)) row->m_state = 2;
    }
    UIHelper::stdSort(m_rewardRankList, &PKPanel::compareRankReward);
}

// Orders by falling state, so rows in states 0, 2 and 1 come out as 2, 1, 0. Equal states and
// wrong types answer false both ways, as a sort's comparison must.
bool PKPanel::compareRankReward(marmot::MMObject* a, marmot::MMObject* b)
{
    auto* left = dynamic_cast<RewardRankData*>(a);
    auto* right = dynamic_cast<RewardRankData*>(b);
    if (left == nullptr || right == nullptr) return false;
    return left->m_state > right->m_state;
}

// Lights the notice icon on the rewards tab when at least one reward can be taken.
void PKPanel::updatePoint()
{
    ListHeadLayer* head = getListHead();
    if (head == nullptr) return;
    ArenaManager* a = arena();
    bool lit = canTakeTopAward() || a->isAwardClaimable(kTopHundredBit) || a->isAwardClaimable(kLuckyBit);
    marmot::MMArray* table = a->getRewardRankArr();
    const int rows = table ? static_cast<int>(table->count()) : 0;
    // Stops at the first claimable reward. The bits start at 1 and never pass 31, the last one in
    // a 32-bit mask: 10 rows test bits 1 to 10, and 40 rows test 1 to 31.
    for (int n = 1; !lit && n <= std::min(rows, 31); ++n) lit = a->isAwardClaimable(n);
    head->setNoticeIconVisible(2, lit);
}

// Stores the scroll offset together with a flag in GameInfo, which outlives the redraw. gainData
// and updateUI read both.
void PKPanel::showPositionIndex()
{
    if (m_tableView->getTableView() == nullptr) return;
    GameInfo* info = GameInfo::getInstance();
    info->setChangedOffSet(PanelType_PK, m_tableView->getContentOffSet());
    info->setIsSetChangeOffSet(true);
}

void PKPanel::savePositionBeforeUpdate()
{
    showPositionIndex();
}

// Handles taps passed on by the rows: type 0 opens the player popup, type 1 starts the ten
// challenges. The popup opens only from the ranking tab and not for the player's own row.
void PKPanel::callbackFromSubUI(int type, marmot::MMObject* object)
{
    auto* row = dynamic_cast<ArenaData*>(object);
    if (row == nullptr) {
        marmot::MMLog("PKPanel: a row without an arena record");
        return;
    }
    if (type == 0) {
        if (m_lastCheckBox != 0 || row->m_isMe) return;
        auto* popup = dynamic_cast<PKSubInfo*>(UIHelper::getCCBLayer(
            "mmb/", "FriendSubInfo", PKSubInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (popup == nullptr) return;
        popup->setParentPanel(this);
        popup->setData(row);
        popup->setPosition(SmartRes::sharedRes()->getCenter());
        Singleton<TipManager>::getInstance()->addTip(popup);
    } else if (type == 1) {
        const int energy = challengeEnergy();
        if (energy <= 0) {
            centre()->postNotification("UIBuyQi");
            return;
        }
        // Only the id is kept, so the answer does not depend on the row still existing when the
        // ranking is reloaded behind the box.
        m_pendingOpponentId = row->m_id;
        // The question names the number of fights: energy 4 offers 4, energy 25 offers 10.
        const std::string text = WordFormat::format(word("tenChallenge"), {row->m_name, std::min(energy, 10)});
        Singleton<MessageBoxManager>::getInstance()->setMsg(text.c_str(), 1, this, true, false);
    }
}

// Clearing the id after sending makes a second confirmation do nothing, so one question starts one
// series at most.
void PKPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (m_pendingOpponentId.empty()) return;
    send("OneAttackArena " + m_pendingOpponentId);
    m_pendingOpponentId.clear();
}

void PKPanel::msgBoxCallBackCancel(marmot::MMObject*)
{
    // Forgets the opponent, so a later confirmation cannot start this declined challenge.
    m_pendingOpponentId.clear();
}

void PKPanel::msgBoxCallBackClose(marmot::MMObject*)
{
    m_pendingOpponentId.clear();
}

// Carries out the popup's choices: 0 writes a message, 1 asks for friendship, 2 views the lineup.
// An object of another type becomes null, and each handler ignores that.
void PKPanel::callbackFromChild(int type, marmot::MMObject* object)
{
    auto* row = dynamic_cast<ArenaData*>(object);
    switch (type) {
    case 0: callBackLeaveMessage(row); break;
    case 1: callBackCellBtn(row); break;
    case 2: callBackViewTeamBtn(row); break;
    default: break;
    }
}

void PKPanel::callBackLeaveMessage(ArenaData* row)
{
    if (row) centre()->postNotification("MailResponse", row);
}

void PKPanel::callBackCellBtn(ArenaData* row)
{
    if (row) send("AddFriend " + row->m_id);
}

void PKPanel::callBackViewTeamBtn(ArenaData* row)
{
    // Only a real player's lineup is asked for, the same rule the ranking row follows in its own
    // button.
    if (row && row->m_real) send("ViewTeam " + row->m_id);
}
