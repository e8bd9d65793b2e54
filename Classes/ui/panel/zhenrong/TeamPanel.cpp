/*
 * Runs the formation screen in two forms, chosen by setShowType: a list of bench companions to
 * pick from, or an arrange view with draggable cards. In the list, a row tap reaches selectOne,
 * which remembers both row and instance id, and updateCandidates finds the pick again by id when
 * the companions change. The confirm button turns the pick or the card order into a text command
 * for the server, and cancel leaves through the back handler or a notification. A caller that
 * wants to replace a given position sets it with setReplacePositon before the player confirms.
 */
#include "Classes/ui/panel/zhenrong/TeamPanel.h"

#include <cstdlib>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMSpriteDrag.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/zhenrong/TeamChangeCell.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// One handler shared by all panels, created on first use. An empty function means that none is
// set, which cancelChange tests for.
std::function<void(marmot::MMNode*)>& backHandler()
{
    static std::function<void(marmot::MMNode*)> handler;
    return handler;
}

float globalOffset()
{
    return AutoLayer::shared()->getGlobalOffset();
}

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// The level is stored as text. Without a player, or with text that doesn't start with a number,
// the result is 0.
int playerLevel()
{
    Person* person = me();
    return person ? std::atoi(person->level.c_str()) : 0;
}

marmot::MMLabelTTF* caption(const char* text, float size, marmot::MMPoint at)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text, "Helvetica-Bold", size);
    label->setPosition(at);
    return label;
}

void postPanel(int type)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                               marmot::MMInteger::create(type));
}

}  // namespace

// Replaces the handler for panels already open too. Passing an empty function brings back the
// uiBackPanel notification.
void TeamPanel::setBackHandler(std::function<void(marmot::MMNode* host)> back)
{
    backHandler() = std::move(back);
}

TeamPanel::~TeamPanel() = default;

TeamPanel* TeamPanel::create()
{
    auto* panel = new TeamPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool TeamPanel::init()
{
    if (!MMPanel::init()) return false;
    setTouchEnabled(true);
    setPanelTouchPriority(-512);
    setTakesAllTouches(true);
    // -1 stands for no position chosen: makeSureChange then adds the companion behind the present
    // lineup.
    m_replacePosition = -1;
    setPanelType(PanelType_Team);
    m_noCandidate = false;
    return true;
}

void TeamPanel::onEnter()
{
    MMPanel::onEnter();
    BottomMenu::getInstance()->setVisible(false);
    // Paired with removeObserver in onExit, so the panel gets companion updates only while it is
    // on stage.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(TeamPanel::updateCandidates), "UIUpdateNPC", nullptr);
}

void TeamPanel::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateNPC");
    MMPanel::onExit();
    // The top menu is shown again as well, because buildArrange hides it.
    TopMenu::getInstance()->setVisible(true);
    BottomMenu::getInstance()->setVisible(true);
}

// Positions 0 to 3 form the column at x 150 and 4 to 7 the one at x -150, which sits 50 higher.
// Rows are centred around -1.5 to 1.5. With offset 0, position 0 gets y -40 + 1.5 * 168 = 212,
// position 3 gets -292 and position 4 gets 262. An offset of 40 narrows the row step from 168 to
// 158.
marmot::MMPoint TeamPanel::getPositionInNode(int i)
{
    const float off = globalOffset();
    const float x = i < 4 ? 150.0f : -150.0f;
    const double row = static_cast<double>(i % 4) - 1.5;
    const float y = static_cast<float>(-40 - row * (168 - off / 4) + (i / 4) * 50);
    return marmot::MMPoint(x, y);
}

// Null without a player, so callers check the list before they count it. Rows, selectOne and
// makeSureChange all draw on this one query, which keeps their indexes comparable.
marmot::MMArray* TeamPanel::candidates()
{
    Person* person = me();
    return person ? person->getUnEquipNpcList(true, 1) : nullptr;
}

void TeamPanel::setReplacePositon(int index)
{
    m_replacePosition = index;
}

// Call it once on a new panel: it adds the view and the buttons as children and removes none that
// are already there.
void TeamPanel::setShowType(Show_Type type)
{
    m_showType = type;
    // The selection is cleared first, so a pick from an earlier view can't be confirmed in this
    // one.
    m_selectedRow = -1;
    m_selectedId.clear();
    if (type == Show_Replace && getListHead()) getListHead()->setOneNodeInfo("更换上阵伙伴");
    if (type == Show_Replace || type == Show_Add) {
        m_rowSize = marmot::MMSize(650, 136);
        TopMenu::getInstance()->setVisible(true);
        marmot::MMArray* list = candidates();
        // The selected flag lives on the companion and outlasts the panel, so marks left by an
        // earlier visit are wiped before the rows are filled.
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            if (auto* npc = dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(list->objectAtIndex(i))))
                npc->setSelected(false);
        }
        m_table = MMTableViewLayer::create();
        m_table->setTablePar(marmot::MMSize(650, 756), marmot::MMPoint(-325, -380), m_rowSize, CellType_TeamCell,
                             false);
        addChild(m_table);
        m_table->reload(list, CellType_TeamCell, true);
        // Set after the reload, as in selectOne and updateCandidates. Keep the two calls in this
        // order.
        m_table->setTouchPriority(-563);
        if (!list || list->count() == 0) {
            // From here on the confirm button opens another panel instead of sending a command,
            // which is what the question in the notice offers.
            m_noCandidate = true;
            showZeroCommand(type == Show_Add ? "没有可上阵的伙伴，是否去寻找新伙伴？"
                                             : "没有可更换的伙伴，是否去寻找新伙伴？");
        }
    } else {
        buildArrange();
    }
    addButtons();
}

// Label and background share the same centre, and the label's higher order (101 over 100) keeps
// the text on top. If the background can't be made, the text is still shown.
void TeamPanel::showZeroCommand(const char* text)
{
    auto* notice = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_023.png");
    if (notice) {
        notice->setPreferredSize(marmot::MMSize(608, 108));
        notice->setPosition(marmot::MMPoint(0, 30));
        addChild(notice, 100);
    }
    marmot::MMLabelTTF* label = caption(text, 30, marmot::MMPoint(0, 30));
    label->setColor(marmot::mmc3(233, 206, 184));
    addChild(label, 101);
}

void TeamPanel::buildArrange()
{
    const float off = globalOffset();
    if (marmot::MMSprite* title = marmot::MMSprite::createWithSpriteFrameName("bg_001.png")) {
        const float h = title->getContentSize().height;
        // The title's upper edge lies at 480 less the offset. With offset 0 and height 60 its
        // centre is at 450, and the strip below, 62 high, is centred at 480 - 60 - 31 = 389 so
        // that the two touch.
        title->setPosition(marmot::MMPoint(0, 480 - off - h / 2));
        addChild(title, -10);
        title->addChild(caption("布阵", 28, marmot::MMPoint(title->getContentSize().width / 2, h / 2)));
        if (auto* strip = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_L.png")) {
            strip->setPreferredSize(marmot::MMSize(640, 62));
            strip->setPosition(marmot::MMPoint(0, 480 - off - h - 31));
            addChild(strip, -10);
            strip->addChild(caption("拖拽伙伴头像可以更换上阵伙伴位置", 22, marmot::MMPoint(320, 31)));
        }
    }
    TopMenu::getInstance()->setVisible(false);

    Person* person = me();
    marmot::MMArray* members = person ? person->getEquipNpcList(false, 1) : nullptr;
    const int count = members ? static_cast<int>(members->count()) : 0;
    const int level = playerLevel();
    // The number of positions the player's level opens. It may differ from the number of members,
    // so both are used below.
    const int open = UIHelper::getUpNumByLv(level);
    for (int i = 0; i < count; ++i) {
        // A fixed frame under the draggable head, which keeps the position visible while the head
        // is dragged away.
        if (marmot::MMSprite* frame = marmot::MMSprite::createWithSpriteFrameName("bg_buzhen02.png")) {
            frame->setPosition(getPositionInNode(i));
            addChild(frame);
        }
        extool::MMSpriteDrag* head = extool::MMSpriteDrag::create();
        head->initWithSpriteFrameName("bg_buzhen02.png");
        head->setPosition(getPositionInNode(i));
        head->setTouchPriority(-2098);
        head->setParentScrollView(nullptr, marmot::MMRect(0, 0, 640, 960));
        head->setTouchEnable(true);
        // makeSureChange finds the heads again by kHeadTag + k and sends them in that order, so
        // the tags must stay consecutive from kHeadTag.
        addChild(head, 0, kHeadTag + i);
        if (TeamChangeCell* card = dynamic_cast<TeamChangeCell*>(
                UIHelper::getCCBLayer("mmb/", "TeamChangeCell", TeamChangeCellLoader::loader(), nullptr))) {
            card->setData(static_cast<marmot::MMObject*>(members->objectAtIndex(i)));
            // The card is a child of the head, so it moves along with the drag. makeSureChange
            // looks for it there under this tag.
            card->setTag(kCardTag);
            card->setAnchorPoint(marmot::MMPoint(0, 0));
            const marmot::MMSize& size = head->getContentSize();
            card->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
            head->addChild(card);
        }
    }
    // Open positions without a member get an empty frame. With 3 members and 5 open positions
    // these are indexes 3 and 4, and with 5 or more members there are none.
    for (int i = count; i < open; ++i) {
        if (marmot::MMSprite* frame = marmot::MMSprite::createWithSpriteFrameName("bg_buzhen02.png")) {
            frame->setPosition(getPositionInNode(i));
            addChild(frame, -1);
        }
    }
    // The first position after both the members and the open ones gets the lock. With 3 members
    // and 5 open it is index 5, and with 6 members and 5 open it is index 6. At 8 all places are
    // taken and no lock is drawn.
    const int lockSlot = std::max(count, open);
    if (lockSlot < 8) {
        if (marmot::MMSprite* frame = marmot::MMSprite::createWithSpriteFrameName("bg_buzhen02.png")) {
            frame->setPosition(getPositionInNode(lockSlot));
            addChild(frame, -1);
            const marmot::MMSize& size = frame->getContentSize();
            if (marmot::MMSprite* lock = marmot::MMSprite::createWithSpriteFrameName("bg_056.png")) {
                lock->setPosition(marmot::MMPoint(size.width / 2, size.height / 2 + 10));
                frame->addChild(lock);
            }
            const std::string text = std::to_string(UIHelper::getUpRemind(level)) + "级开启";
            // A little higher than the frame's middle less 25: clear of its lower
            // border, and of the lock above it.
            frame->addChild(caption(text.c_str(), 22, marmot::MMPoint(size.width / 2, size.height / 2 - 23)));
        }
    }
}

void TeamPanel::addButtons()
{
    const float off = globalOffset();
    // Both buttons use the same pictures, narrowed to 0.65 of their width. The captions are added
    // to the panel and not to the buttons, so this scale doesn't squeeze the text.
    auto button = [this](marmot::SEL_MenuHandler handler, float x, float y) {
        marmot::MMSprite* normal = marmot::MMSprite::createWithSpriteFrameName("bt_normal_020.png");
        marmot::MMSprite* down = marmot::MMSprite::createWithSpriteFrameName("bt_down_020.png");
        marmot::MMMenuItemSprite* item = marmot::MMMenuItemSprite::create(normal, down, this, handler);
        item->setScaleX(0.65f);
        item->setPosition(marmot::MMPoint(x, y));
        return item;
    };
    marmot::MMMenu* menu = marmot::MMMenu::create(button(menu_selector(TeamPanel::makeSureChange), 140, off - 422),
                                                  button(menu_selector(TeamPanel::cancelChange), -140, off - 422),
                                                  nullptr);
    // With the menu at the origin, the button positions count in the panel's own coordinates, the
    // same ones the captions below use.
    menu->setPosition(marmot::MMPoint(0, 0));
    menu->setTouchPriority(-712);
    addChild(menu);
    const struct {
        const char* text;
        float x;
    } captions[] = {{"确定", 140}, {"取消", -140}};
    for (const auto& c : captions) {
        // Three units above the button's centre: with offset 0 the button is at -422 and its
        // caption at -419.
        marmot::MMLabelTTF* label = caption(c.text, 26, marmot::MMPoint(c.x, off - 419));
        label->setColor(marmot::mmc3(255, 255, 255));
        addChild(label);
    }
}

// Moves the selected flag from the old companion to the new one and reloads the table so that the
// rows show it. A row outside the list clears the flag and leaves m_selectedId empty, and
// makeSureChange then treats the confirm as a cancel.
void TeamPanel::selectOne(int row)
{
    marmot::MMArray* list = candidates();
    if (!list) return;
    auto at = [list](int i) -> NPC* {
        if (i < 0 || i >= static_cast<int>(list->count())) return nullptr;
        return dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(list->objectAtIndex(i)));
    };
    if (m_selectedRow != -1) {
        if (NPC* old = at(m_selectedRow)) old->setSelected(false);
    }
    m_selectedRow = row;
    NPC* chosen = at(row);
    // The id is what counts later: rows can shift when the bench changes, while the id still names
    // the same companion.
    m_selectedId = chosen ? chosen->instanceId : "";
    if (chosen) chosen->setSelected(true);
    if (!m_table) return;
    // The scroll position is read before the reload and put back after it, so the list doesn't
    // jump under the player's finger.
    const marmot::MMPoint offset = m_table->getContentOffSet();
    m_table->reload(list, CellType_TeamCell, true);
    m_table->setTouchPriority(-563);
    m_table->setContentOffSet(offset);
}

// Follows the picked companion by id after the bench has changed. If the pick was at row 2 and now
// stands at row 1, selectOne(1) marks it there. If it has left the bench, the selection stays
// empty and the table is merely reloaded.
void TeamPanel::updateCandidates(marmot::MMObject*)
{
    if (m_table == nullptr || m_showType == Show_Arrange) return;
    marmot::MMArray* list = candidates();
    const std::string chosen = m_selectedId;
    // Must be reset before selectOne is called: the old row may now belong to another companion.
    // The flags themselves are cleared in the loop below.
    m_selectedRow = -1;
    m_selectedId.clear();
    int row = -1;
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(list->objectAtIndex(i)));
        if (npc == nullptr) continue;
        npc->setSelected(false);
        if (!chosen.empty() && npc->instanceId == chosen) row = static_cast<int>(i);
    }
    const marmot::MMPoint offset = m_table->getTableView() ? m_table->getContentOffSet() : marmot::MMPoint();
    if (row >= 0) {
        selectOne(row);
        return;
    }
    m_table->reload(list, CellType_TeamCell, true);
    m_table->setTouchPriority(-563);
    m_table->setContentOffSet(offset);
}

// Any popup already open is removed first, so at most one carries kHorseInfoTag. Without a
// registered hook the request is only reported, and a hook that returns null opens nothing.
void TeamPanel::showHorseInfo(HorseOne* horse)
{
    removeChildByTag(kHorseInfoTag, true);
    if (!LineupHooks::horseInfo) {
        LineupHooks::missing("horseInfo");
        return;
    }
    if (marmot::MMNode* popup = LineupHooks::horseInfo(horse, 1, this)) addChild(popup, 200, kHorseInfoTag);
}

void TeamPanel::makeSureChange(marmot::MMObject* sender)
{
    if (m_noCandidate) {
        postPanel(PanelType_Macket);
        return;
    }
    Person* person = me();
    if (!person) return;
    if (m_showType == Show_Replace || m_showType == Show_Add) {
        // The companion the player picked, still on the bench: a list made
        // anew meanwhile may hold another one at the picked row.
        marmot::MMArray* list = candidates();
        NPC* chosen = nullptr;
        for (unsigned int i = 0; list && !m_selectedId.empty() && i < list->count(); ++i) {
            auto* npc = dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(list->objectAtIndex(i)));
            if (npc && npc->instanceId == m_selectedId) chosen = npc;
        }
        // Nothing was picked, or the pick is no longer on the bench: the panel closes like a
        // cancel and no command is sent.
        if (chosen == nullptr) {
            cancelChange(nullptr);
            return;
        }
        // Positions count from 0 here and from 1 in the command. A chosen position 2 is sent as 3,
        // and with none chosen and 4 members in the lineup the companion goes to index 4, sent as
        // 5.
        const int slot = m_replacePosition != -1 ? m_replacePosition
                                                 : static_cast<int>(person->getEquipNpcList(false, 1)->count());
        GameManager::shareManager()->sendMessage(
            "ChangeNpcPosition " + chosen->instanceId + " " + std::to_string(slot + 1), false);
        return;
    }
    marmot::MMArray* members = person->getEquipNpcList(false, 1);
    const int count = members ? static_cast<int>(members->count()) : 0;
    // The command carries exactly eight values, filled up with 0. Three members a, b and c give
    // "RearrangeNpc a b c 0 0 0 0 0".
    std::string command = "RearrangeNpc";
    int values = 0;
    for (int k = 0; k < count && values < 8; ++k, ++values) {
        marmot::MMNode* head = getChildByTag(kHeadTag + k);
        auto* card = head ? dynamic_cast<TeamChangeCell*>(head->getChildByTag(kCardTag)) : nullptr;
        // A missing head or card still yields a 0, so the values after it keep their positions.
        command += " " + (card ? card->getNpcData() : std::string("0"));
    }
    for (; values < 8; ++values) command += " 0";
    GameManager::shareManager()->sendMessage(command, false);
}

// Also called by makeSureChange with a null sender, so the sender must not be relied on. The
// handler receives the panel's parent, the node in which it can put the next screen.
void TeamPanel::cancelChange(marmot::MMObject* sender)
{
    if (backHandler()) {
        backHandler()(getParent());
        return;
    }
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiBackPanel");
}
