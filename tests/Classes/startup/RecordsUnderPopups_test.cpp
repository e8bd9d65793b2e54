// What a screen shows of a list outlives nothing, on the screens of the real
// client after its start-up against the stand-in world. Every list the panel
// host can show (each row class that start-up registers) is opened over
// records of the world's; every control of its first row is tapped through
// the window, and what it opens (a popup, a box, a screen) stays open while
// the world replaces the list by its reply: the same records again (as a
// late answer brings them), fewer (the one shown gone), others, none. Then
// each button of what was opened is pressed through the window, one at a
// time; a popup one of those buttons opens (with the list unchanged) is
// left open under the same replies and its buttons pressed too. What was opened either keeps what it shows (and acts on it only
// while the list still has it) or closes; once its record has left the
// list it closes with words (at the reply, or at a press of a button that
// does more than close), never silently; no request names a record that
// has gone or one the player never chose; under the sanitizer preset no
// freed record is read. After the same
// replies the rows themselves are pressed too. A row class that start-up
// registers and that no case here opens fails: a list added later cannot
// slip past. Each list prints what its screens did: kept, closed, or closed
// with words.

#include "tests/Classes/startup/StartupFixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>

#include <cxxabi.h>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/main/object/Arena.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/LiudaoArena.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/RechargeData.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/Recharge/RechargeCell.h"
#include "Classes/ui/panel/Recharge/RechargeInfo.h"
#include "Classes/ui/panel/Recharge/VIPCell.h"
#include "Classes/ui/panel/activitys/ChongzhiAwardPanel.h"
#include "Classes/ui/panel/activitys/CollectHeroAwardCell.h"
#include "Classes/ui/panel/activitys/LeijiPayLayer.h"
#include "Classes/ui/panel/activitys/ShopXianbaoCell.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/ui/panel/adventure/NoviceWelfareCell.h"
#include "Classes/ui/panel/adventure/VipLingCell.h"
#include "Classes/ui/panel/chat/ChatCell.h"
#include "Classes/ui/panel/friends/FriendsCell.h"
#include "Classes/ui/panel/jingjichang/LingJiangLayer.h"
#include "Classes/ui/panel/jingjichang/PKMeCell.h"
#include "Classes/ui/panel/jingjichang/RankAwardCell.h"
#include "Classes/ui/panel/lilan/AlchemyCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/liudao/LiudaoLayer.h"
#include "Classes/ui/panel/liudao/LiudaoRankCell.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "Classes/ui/panel/mail/MailCell.h"
#include "Classes/ui/panel/zhumo/ZhumoCell.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/GiftsCell.h"
#include "Classes/ui/panel/Cards/SaleItemCell.h"
#include "Classes/ui/panel/Cards/ShopCell.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/Cards/CardsCell.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/ui/TuJian/TuJianWjRongHe.h"
#include "Classes/ui/TuJian/TuJianWjSuiPian.h"
#include "Classes/ui/panel/Award/AwardCell.h"
#include "Classes/ui/panel/bag/BagCell.h"
#include "Classes/ui/panel/jingjichang/PKMELianCell.h"
#include "Classes/ui/panel/shenmiao/RobbyInfoCell.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleUnActiveCell.h"
#include "standin/StandInTempleGhosts.h"
#include "Classes/ui/panel/character/DiziListLayer.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/commonLayer/CommonCell.h"
#include "Classes/ui/panel/equip/EquipChoicePanel.h"
#include "Classes/ui/panel/horse/HorseCell.h"
#include "Classes/ui/panel/horse/HorseChoiceCell.h"
#include "Classes/ui/panel/horse/HorseGoCell.h"
#include "Classes/ui/panel/wugongs/MagicCell.h"
#include "Classes/ui/panel/wugongs/MagicNewLvUpPanel.h"
#include "Classes/ui/panel/wugongs/MagicSelectPanel.h"
#include "Classes/ui/panel/xianyou/XianyouCell.h"
#include "Classes/ui/panel/xianyou/XianyouFitCell.h"
#include "Classes/ui/panel/xianyou/XianyouHuashenCell.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationCell.h"
#include "Classes/ui/panel/xianyou/XianyouSoulCell.h"
#include "Classes/ui/panel/zhenrong/TeamCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "tests/support/NotificationLog.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/support/MMNotificationCenter.h"
#include "standin/world/WorldReplies.h"
#include "standin/world/ShopReplies.h"
#include "tools/screencheck/ScreenCheck.h"

using namespace startuptest;

namespace {

using marmot::MMNode;
using marmot::MMPoint;
using marmot::extension::MMTapTarget;
using standin::WorldCharacter;
using standin::WorldState;
using Step = standin::StandInGameServer::Step;
using Ids = std::vector<std::string>;

// How the world's reply replaces the list under what a row opened.
enum class Change {
    Again,  // the same records, made anew (a late answer's list)
    Fewer,  // without the record the row showed
    Other,  // every record replaced by another
    None,   // no record left
};
const Change kChanges[] = {Change::Again, Change::Fewer, Change::Other, Change::None};

const char* words(Change change)
{
    switch (change) {
    case Change::Again: return "the same list again";
    case Change::Fewer: return "fewer";
    case Change::Other: return "other records";
    case Change::None: return "none";
    }
    return "?";
}

// Records made for "other records" take ids this far above the old ones.
constexpr long long kOtherIds = 5000000;

// Sets the world's list to a change of the list it had when captured (Fewer:
// without the record whose id is `shown`).
using Setter = std::function<void(standin::WorldState&, standin::WorldCharacter&, Change, const std::string& shown)>;

// A list of the world's, the ids of its records (what requests name) and
// the reply that replaces the client's copy of it.
struct Family {
    std::string name;
    std::function<Ids(standin::WorldState&, standin::WorldCharacter&)> ids;
    std::function<Setter(standin::WorldState&, standin::WorldCharacter&)> capture;
    // Called outside the world's lock: a reply may be the world's own answer.
    std::function<std::vector<Step>(standin::StandInWorld&)> reply;
    // The changes that differ for this list (a list no reply replaces has
    // only its records told again).
    std::vector<Change> changes{std::begin(kChanges), std::end(kChanges)};
};

// The one hero of the world.
template <typename F>
auto withHero(standin::StandInWorld& world, F change)
{
    return world.withState([&](standin::WorldState& state) { return change(state, state.characters.begin()->second); });
}

// The world's answer to the hero's own query `verb`, as the screen's ask
// would bring it.
std::vector<Step> askedOf(standin::StandInWorld& world, const std::string& verb)
{
    standin::StandInGameServer& server = world.gameServer();
    const standin::StandInGameServer::Responder answer = server.responder(verb);
    if (!answer) {
        ADD_FAILURE() << "the world answers no \"" << verb << "\"";
        return {};
    }
    standin::StandInGameServer::Command command;
    command.connection = server.connectionCount();
    command.verb = verb;
    command.line = "-1 " + verb;
    return answer(command);
}

// A list of the world's records (the hero's or everybody's), told by the
// world's answer to the screen's query `verb`; "other records" are made by
// `makeOther` from the old ones, `pinned` ones stay in every change.
template <typename Record>
Family worldList(std::string name, std::function<std::vector<Record>&(standin::WorldState&, standin::WorldCharacter&)> list,
                 std::function<std::string(const Record&)> idOf, std::function<void(Record&)> makeOther,
                 std::string verb, std::function<bool(const Record&)> pinned = nullptr)
{
    Family family;
    family.name = std::move(name);
    family.ids = [list, idOf](standin::WorldState& state, standin::WorldCharacter& hero) {
        Ids out;
        for (const Record& record : list(state, hero)) out.push_back(idOf(record));
        return out;
    };
    family.capture = [=](standin::WorldState& state, standin::WorldCharacter& hero) -> Setter {
        const std::vector<Record> original = list(state, hero);
        return [=](standin::WorldState& world, standin::WorldCharacter& me, Change change, const std::string& shown) {
            std::vector<Record> now;
            for (const Record& record : original) {
                const bool stays = pinned && pinned(record);
                if (change == Change::Again || stays) {
                    now.push_back(record);
                } else if (change == Change::Fewer) {
                    if (idOf(record) != shown) now.push_back(record);
                } else if (change == Change::Other) {
                    Record other = record;
                    makeOther(other);
                    now.push_back(other);
                }
            }
            list(world, me) = now;
        };
    };
    family.reply = [verb](standin::StandInWorld& world) { return askedOf(world, verb); };
    return family;
}

// A list the hero owns, replaced as the login replaces it (its "All" reply);
// `pinned` records stay in every change (the main hero of the companions).
template <typename Record>
Family owned(std::string name, std::vector<Record> standin::WorldCharacter::*list, int replyType,
             std::function<bool(const Record&)> pinned = nullptr)
{
    Family family;
    family.name = std::move(name);
    family.ids = [list](standin::WorldState&, standin::WorldCharacter& hero) {
        Ids out;
        for (const Record& record : hero.*list) out.push_back(std::to_string(record.id));
        return out;
    };
    family.capture = [list, pinned](standin::WorldState&, standin::WorldCharacter& hero) -> Setter {
        const std::vector<Record> original = hero.*list;
        return [list, pinned, original](standin::WorldState&, standin::WorldCharacter& me, Change change, const std::string& shown) {
            std::vector<Record> now;
            for (const Record& record : original) {
                const bool stays = pinned && pinned(record);
                if (change == Change::Again || stays) {
                    now.push_back(record);
                } else if (change == Change::Fewer) {
                    if (std::to_string(record.id) != shown) now.push_back(record);
                } else if (change == Change::Other) {
                    Record other = record;
                    other.id += kOtherIds;
                    now.push_back(other);
                }
            }
            me.*list = now;
        };
    };
    family.reply = [replyType](standin::StandInWorld& world) {
        std::vector<Step> out;
        withHero(world, [&](standin::WorldState& state, standin::WorldCharacter& hero) {
            for (const Step& step : standin::worldOwnedLists(state, hero))
                if (step.reply.typeId == replyType) out.push_back(step);
        });
        return out;
    };
    return family;
}

// The timed sale, replaced by the sale list reply.
Family saleList()
{
    Family family;
    family.name = "the timed sale";
    family.ids = [](standin::WorldState& state, standin::WorldCharacter&) {
        Ids out;
        for (const standin::WorldSaleEntry& entry : state.sale) out.push_back(std::to_string(entry.id));
        return out;
    };
    family.capture = [](standin::WorldState& state, standin::WorldCharacter&) -> Setter {
        const std::vector<standin::WorldSaleEntry> original = state.sale;
        return [original](standin::WorldState& world, standin::WorldCharacter&, Change change, const std::string& shown) {
            world.sale.clear();
            for (const standin::WorldSaleEntry& entry : original) {
                if (change == Change::Again) world.sale.push_back(entry);
                if (change == Change::Fewer && std::to_string(entry.id) != shown) world.sale.push_back(entry);
                if (change == Change::Other) {
                    standin::WorldSaleEntry other = entry;
                    other.id += kOtherIds;
                    other.dollar += 3;
                    world.sale.push_back(other);
                }
            }
        };
    };
    family.reply = [](standin::StandInWorld& world) {
        return withHero(world, [](standin::WorldState& state, standin::WorldCharacter& hero) {
            return std::vector<Step>{Step::makeReply(341, standin::worldSaleList(state, hero))};
        });
    };
    return family;
}

// Records that no reply replaces (rows made from the tables, the screen's
// own lists): nothing changes, nothing is replied; what the rows open is
// still pressed with the check's rules.
Family tableRows(std::string name)
{
    Family family;
    family.name = std::move(name);
    family.ids = [](standin::WorldState&, standin::WorldCharacter&) { return Ids{}; };
    family.capture = [](standin::WorldState&, standin::WorldCharacter&) -> Setter {
        return [](standin::WorldState&, standin::WorldCharacter&, Change, const std::string&) {};
    };
    family.reply = [](standin::StandInWorld&) { return std::vector<Step>{}; };
    family.changes = {Change::Again};
    return family;
}

// Rows of a table the hero claims or buys one by one (their flags are the
// hero's), told by the world's answer to the page's query `verb`: fewer
// takes the first row still open, none takes them all; a row has no id of
// its own to name (a claim sends its index).
Family claimedRows(std::string name, std::function<std::vector<bool>&(standin::WorldCharacter&)> flags, std::string verb)
{
    Family family;
    family.name = std::move(name);
    family.ids = [](standin::WorldState&, standin::WorldCharacter&) { return Ids{}; };
    family.capture = [flags](standin::WorldState&, standin::WorldCharacter& hero) -> Setter {
        const std::vector<bool> original = flags(hero);
        return [flags, original](standin::WorldState&, standin::WorldCharacter& me, Change change, const std::string&) {
            std::vector<bool> now = original;
            if (change == Change::Fewer) {
                auto open = std::find(now.begin(), now.end(), false);
                if (open != now.end()) *open = true;
            } else if (change == Change::None) {
                std::fill(now.begin(), now.end(), true);
            }
            flags(me) = now;
        };
    };
    family.reply = [verb](standin::StandInWorld& world) { return askedOf(world, verb); };
    return family;
}

// Tells rows of one class and the id of the record each shows.
struct RowReader {
    std::function<bool(MMNode*)> is;
    std::function<std::string(MMNode*)> shown;
};

template <typename Row>
RowReader rows(std::function<std::string(Row*)> id)
{
    return {[](MMNode* node) { return dynamic_cast<Row*>(node) != nullptr; },
            [id](MMNode* node) {
                auto* row = dynamic_cast<Row*>(node);
                return row ? id(row) : std::string();
            }};
}

class RecordsUnderPopups;

struct ListCase {
    int cell = 0;
    std::string screen;
    Family family;
    // The hero as the world makes him for this list (before his login).
    std::function<void(standin::WorldState&, standin::WorldCharacter&)> shape;
    // Opens the screen that shows the list, from the home screen.
    std::function<void(RecordsUnderPopups&)> open;
    RowReader row;
    // Set for a row class that no screen lists through the list component:
    // why the check cannot open it.
    std::string reason;
};

std::string classOf(const void* object, const std::type_info& type)
{
    if (object == nullptr) return "(none)";
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string classOf(MMNode* node)
{
    return node ? classOf(node, typeid(*node)) : "(none)";
}

std::vector<MMNode*> childrenOf(MMNode* node)
{
    std::vector<MMNode*> out;
    marmot::MMArray* list = node ? node->getChildren() : nullptr;
    for (unsigned int i = 0; list && i < list->count(); ++i) out.push_back(static_cast<MMNode*>(list->objectAtIndex(i)));
    return out;
}

bool shownOnScreen(MMNode* node)
{
    if (node == nullptr || !node->isRunning()) return false;
    for (MMNode* up = node; up != nullptr; up = up->getParent())
        if (!up->isVisible()) return false;
    return true;
}

// The words of a request: its verb and arguments, without the sequence (a
// list of ids joined by commas gives each id).
Ids requestWords(const std::string& line)
{
    Ids out;
    std::istringstream in(line);
    std::string word;
    in >> word;  // the sequence number
    while (in >> word) {
        std::istringstream parts(word);
        std::string part;
        while (std::getline(parts, part, ',')) out.push_back(part);
    }
    return out;
}

class RecordsUnderPopups : public StartupTest, public ::testing::WithParamInterface<int> {
public:
    void TearDown() override
    {
        forget();
        StartupTest::TearDown();
    }
    // Frames of 1/30 s until the world has answered everything and no wait
    // shows, at least `least` of them.
    void settle(int least = 4)
    {
        for (int i = 0; i < 400; ++i) {
            EXPECT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
            EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
            harness->frame(1.0 / 30);
            if (i + 1 >= least && !loadingShown() && !UIMain::isBattleScreenOpen()) return;
            if (UIMain::isBattleScreenOpen() && i % 10 == 9) leaveBattle();
        }
    }
    // A battle a press started, skipped and its settlement closed, as a
    // player leaves it.
    void leaveBattle()
    {
        MMNode* screen = main() ? main()->getChildByTag(UIMain::kBattleTag) : nullptr;
        if (auto* battle = dynamic_cast<FightLayer*>(screen)) {
            if (battle->getChildByTag(Typewriter::kTag) != nullptr || battle->getSkipMenu() == nullptr) return;
            MMNode* skip = battle->getSkipMenu()->getChildByTag(2);
            if (skip && shownOnScreen(skip)) tapOnce(skip);
        } else if (auto* settlement = dynamic_cast<FightSettlementLayer*>(screen)) {
            if (MMNode* close = itemOf(settlement, settlement, menu_selector(FightSettlementLayer::onClose)))
                tapOnce(close);
        }
    }
    void tapOnce(MMNode* node)
    {
        const marmot::MMSize size = node->getContentSize();
        tapAt(node->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2)));
    }
    bool loadingShown() const
    {
        UILoading* loading = Singleton<UILoading>::getInstance();
        return loading->getParent() != nullptr && loading->isVisible();
    }
    void openPanel(int type)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(type));
        settle(10);
    }
    // A tap in the middle of what the node draws, through the window.
    void tapOn(MMNode* node)
    {
        ASSERT_NE(node, nullptr);
        const marmot::MMSize size = node->getContentSize();
        const MMPoint point = node->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
        EXPECT_EQ(screencheck::tapRefusal(node, point), "") << "a tap no player can make";
        tapAt(point);
        settle();
    }
    // The tab `tab` of a screen's list header, tapped.
    void tapTab(MMPanel* panel, int tab)
    {
        ListHeadLayer* head = panel ? panel->getListHead() : nullptr;
        ASSERT_NE(head, nullptr);
        MMNode* button = nullptr;
        std::function<void(MMNode*)> look = [&](MMNode* node) {
            auto* item = dynamic_cast<marmot::MMMenuItem*>(node);
            if (item && item->getTag() == tab && item->getTarget() == head && shownOnScreen(item)) button = item;
            for (MMNode* child : childrenOf(node))
                if (button == nullptr) look(child);
        };
        look(head);
        tapOn(button);
    }
    MMPanel* panel() { return game() ? game()->getCurPanel() : nullptr; }
    MMNode* sceneNow() { return harness->director()->getRunningScene(); }
    standin::StandInGameServer& worldServer() { return world->gameServer(); }
    // The reply of the list under test, as the world would send it now.
    std::vector<Step> familyReply() { return m_case->family.reply(*world); }
    // The shown menu item under `root` calling `selector` on `target`
    // (tagged `tag` when that is not -1).
    MMNode* itemOf(MMNode* root, marmot::MMObject* target, marmot::SEL_MenuHandler selector, int tag = -1)
    {
        MMNode* found = nullptr;
        std::function<void(MMNode*)> look = [&](MMNode* node) {
            if (found || node == nullptr || !node->isVisible()) return;
            auto* item = dynamic_cast<marmot::MMMenuItem*>(node);
            if (item && item->getTarget() == target && item->getSelector() == selector && (tag < 0 || item->getTag() == tag) &&
                shownOnScreen(item)) {
                found = item;
                return;
            }
            for (MMNode* child : childrenOf(node)) look(child);
        };
        look(root);
        return found;
    }
    // The page `kind` of the hub panel `type`, turned to by a tap on its
    // title icon (swiped into view first when its strip hides it).
    void hubPage(int type, int kind)
    {
        openPanel(type);
        // What the hub shows on coming in (the day's sign-in award) goes first.
        clearAbove();
        settle();
        auto* hub = dynamic_cast<MMScrollPanel*>(panel());
        ASSERT_NE(hub, nullptr);
        std::string refusal;
        for (int swipe = 0; swipe < 8; ++swipe) {
            MMNode* icon = dynamic_cast<MMNode*>(hub->iconOf(kind));
            ASSERT_NE(icon, nullptr) << "the hub has no page " << kind;
            const marmot::MMSize size = icon->getContentSize();
            const MMPoint point = icon->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
            refusal = screencheck::tapRefusal(icon, point);
            if (refusal.empty()) {
                tapAt(point);
                settle(30);
                return;
            }
            // The strip, dragged right to left across the icon's row.
            const int height = static_cast<int>(harness->view()->getDesignResolutionSize().height);
            const int y = static_cast<int>(height - point.y);
            harness->mouseDown(560, y);
            for (int step = 1; step <= 8; ++step) {
                harness->mouseMove(560 - 40 * step, y);
                harness->frame(1.0 / 30);
            }
            harness->mouseUp(240, y);
            settle(20);
        }
        ADD_FAILURE() << "the hub's icon of page " << kind << " never comes into view: " << refusal;
    }
    // The top-up screen from the home screen's button; its VIP privileges
    // with `privileges`.
    void openTopUp(bool privileges)
    {
        openPanel(PanelType_Interface);
        settle(10);
        RechargeInfo::show();
        settle(20);
        if (!privileges) return;
        TipManager* tips = Singleton<TipManager>::getInstance();
        ASSERT_TRUE(tips->hasContainer());
        RechargeInfo* topUp = nullptr;
        for (MMNode* popup : childrenOf(tips->getContainer()))
            if (auto* found = dynamic_cast<RechargeInfo*>(popup)) topUp = found;
        ASSERT_NE(topUp, nullptr);
        tapOn(itemOf(topUp, topUp, menu_selector(RechargeInfo::onNormal)));
        settle(10);
    }
    // The panel's bottom bar button `tag`, tapped.
    void tapBottomButton(int tag)
    {
        MMPanel* shown = panel();
        tapOn(itemOf(harness->director()->getRunningScene(), shown, menu_selector(MMPanel::callBackBottonButton), tag));
    }
    // The lineup screen, then the first of its hero's buttons calling
    // `selector` that opens the panel `type`.
    void lineupChoice(marmot::SEL_MenuHandler selector, int type, int member = 0)
    {
        openPanel(PanelType_RenWu);
        auto* lineup = dynamic_cast<RenwuPanel*>(panel());
        ASSERT_NE(lineup, nullptr);
        settle(30);  // the lineup slides in
        if (member > 0) {
            ASSERT_NE(lineup->getStrip(), nullptr);
            tapOn(lineup->getStrip()->getHead(member));
            settle(10);
        }
        for (int tag = -1; tag < 8; ++tag) {
            MMNode* button = itemOf(lineup, lineup, selector, tag);
            if (button == nullptr) continue;
            tapOn(button);
            if (panel() && panel()->getPanelType() == type) return;
            openPanel(PanelType_RenWu);
            lineup = dynamic_cast<RenwuPanel*>(panel());
            ASSERT_NE(lineup, nullptr);
            settle(30);
            if (member > 0) {
                tapOn(lineup->getStrip()->getHead(member));
                settle(10);
            }
        }
        ADD_FAILURE() << "no button of the lineup opens panel " << type;
    }

private:
    void hero(const std::function<void(standin::WorldState&, standin::WorldCharacter&)>& change)
    {
        world->withState([&](standin::WorldState& state) { change(state, state.characters.begin()->second); });
    }
    Ids worldIds()
    {
        Ids out;
        hero([&](standin::WorldState& state, standin::WorldCharacter& me) { out = m_case->family.ids(state, me); });
        return out;
    }
    // The hero and the sale as the case found them, his owned lists, his
    // record and the case's list told again: what a press changed beyond
    // the list (a piece worn, ingots spent) is undone.
    void restoreWorld()
    {
        std::vector<Step> steps;
        hero([&](standin::WorldState& state, standin::WorldCharacter& me) {
            me = m_heroAtStart;
            state.sale = m_saleAtStart;
            steps = standin::worldOwnedLists(state, me);
            steps.push_back(standin::worldCharacterUpdate(state.tables(), me));
        });
        for (const Step& step : steps) world->gameServer().send(step);
    }
    // The world's list made `change` of the captured one, and its reply sent.
    void replace(Change change, const std::string& shown)
    {
        hero([&](standin::WorldState& state, standin::WorldCharacter& me) { m_setter(state, me, change, shown); });
        for (const Step& step : m_case->family.reply(*world)) world->gameServer().send(step);
        settle(6);
    }
    // The list's layer on the screen: the one whose first row is of the
    // case's class.
    marmot::extension::MMTableViewCell* firstRow()
    {
        marmot::extension::MMTableViewCell* found = nullptr;
        std::function<void(MMNode*)> look = [&](MMNode* node) {
            if (found || !shownOnScreen(node)) return;
            if (auto* table = dynamic_cast<marmot::extension::MMTableView*>(node)) {
                const unsigned int count =
                    table->getDataSource() ? table->getDataSource()->numberOfCellsInTableView(table) : 0;
                for (unsigned int i = 0; i < count && !found; ++i) {
                    marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
                    MMNode* row = cell ? cell->getChildByTag(MMTableViewLayer::kRowTag) : nullptr;
                    if (row && m_case->row.is(row) && shownOnScreen(row)) found = cell;
                }
                return;
            }
            for (MMNode* child : childrenOf(node)) look(child);
        };
        look(harness->director()->getRunningScene());
        return found;
    }
    std::string shownBy(marmot::extension::MMTableViewCell* cell)
    {
        return cell ? m_case->row.shown(cell->getChildByTag(MMTableViewLayer::kRowTag)) : "";
    }
    // The records the rows of the case's class show on the screen now.
    std::set<std::string> shownRecords()
    {
        std::set<std::string> out;
        std::function<void(MMNode*)> look = [&](MMNode* node) {
            if (!shownOnScreen(node)) return;
            if (auto* table = dynamic_cast<marmot::extension::MMTableView*>(node)) {
                const unsigned int count =
                    table->getDataSource() ? table->getDataSource()->numberOfCellsInTableView(table) : 0;
                for (unsigned int i = 0; i < count; ++i) {
                    marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
                    MMNode* row = cell ? cell->getChildByTag(MMTableViewLayer::kRowTag) : nullptr;
                    if (row && m_case->row.is(row) && shownOnScreen(row)) out.insert(m_case->row.shown(row));
                }
                return;
            }
            for (MMNode* child : childrenOf(node)) look(child);
        };
        look(harness->director()->getRunningScene());
        return out;
    }
    // The connection breaks while the list shows; the world no longer holds
    // the record of the first row when the client is back: the login's
    // lists, or the screen's ask that goes out again, leave no row showing it.
    void reconnectWithout(const std::string& shown, std::string& faults, std::string& report)
    {
        hero([&](standin::WorldState& state, standin::WorldCharacter& me) { m_setter(state, me, Change::Fewer, shown); });
        marmot::test::NotificationLog log({"CharacterAllInfo"});
        world->gameServer().closeConnection();
        for (int i = 0; i < 20 && log.count("CharacterAllInfo") == 0; ++i) settle(15);
        if (log.count("CharacterAllInfo") == 0) {
            faults += m_case->screen + ": the client did not come back after its connection broke\n";
            return;
        }
        // What the screen asks again goes out once the login's replies are read.
        settle(30);
        const std::set<std::string> now = shownRecords();
        const bool still = now.count(shown) > 0;
        if (still)
            faults += m_case->screen + ": after a reconnect whose world no longer holds " + shown +
                      ", a row still shows it\n";
        report += std::string("  after a reconnect without the first row's record: ") +
                  (still ? "STILL SHOWN" : now.empty() ? "no row of the list shows" : "its rows dropped it") + "\n";
    }

    // What stands above the list's screen: boxes, popups, the panel's new
    // children, the scene's own; and the panel itself.
    struct Above {
        MMPanel* panel = nullptr;
        std::vector<MMNode*> nodes;
    };
    Above above()
    {
        Above out;
        out.panel = panel();
        MMNode* scene = harness->director()->getRunningScene();
        std::vector<MMNode*> candidates;
        for (MMNode* child : childrenOf(scene)) candidates.push_back(child);
        TipManager* tips = Singleton<TipManager>::getInstance();
        if (tips->hasContainer())
            for (MMNode* child : childrenOf(tips->getContainer())) candidates.push_back(child);
        for (MMNode* child : childrenOf(out.panel)) candidates.push_back(child);
        for (MMNode* child : childrenOf(game()))
            if (child->getTag() != HelpPage::kPanelTag) candidates.push_back(child);
        for (MMNode* node : candidates) {
            if (node == Singleton<UILoading>::getInstance() || node == Singleton<MMToast>::getInstance()) continue;
            if (!shownOnScreen(node)) continue;
            out.nodes.push_back(node);
        }
        return out;
    }
    // What a tap opened: a box, a popup, a child of the panel that takes
    // touches, or another panel; null when nothing stands above.
    MMNode* openedSince(const Above& before)
    {
        const Above now = above();
        if (now.panel != before.panel) return now.panel;
        MMNode* found = nullptr;
        for (MMNode* node : now.nodes) {
            if (std::find(before.nodes.begin(), before.nodes.end(), node) != before.nodes.end()) continue;
            if (node->getTag() == MessageBoxManager::kPanelTag) return node;
            if (!found && !screencheck::tapTargets(node).empty()) found = node;
        }
        return found;
    }
    std::string wordsShown(const std::string& toastBefore, size_t boxesBefore)
    {
        std::string out;
        const std::string toast = Singleton<MMToast>::getInstance()->getParent() ? Singleton<MMToast>::getInstance()->getText() : "";
        if (!toast.empty() && toast != toastBefore) out = toast;
        MMNode* scene = harness->director()->getRunningScene();
        size_t boxes = 0;
        for (MMNode* child : childrenOf(scene)) {
            if (child->getTag() != MessageBoxManager::kPanelTag) continue;
            if (++boxes > boxesBefore && out.empty()) {
                std::vector<std::string> texts;
                std::function<void(MMNode*)> read = [&](MMNode* node) {
                    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node))
                        if (label->getString() && *label->getString()) texts.push_back(label->getString());
                    for (MMNode* c : childrenOf(node)) read(c);
                };
                read(child);
                for (const std::string& text : texts) out += (out.empty() ? "" : " / ") + text;
            }
        }
        return out;
    }
    size_t boxCount()
    {
        size_t n = 0;
        for (MMNode* child : childrenOf(harness->director()->getRunningScene()))
            n += child->getTag() == MessageBoxManager::kPanelTag ? 1 : 0;
        return n;
    }
    // The boxes, popups and reveals a press left over the screens go.
    void clearAbove()
    {
        for (int i = 0; i < 10 && boxCount() > 0; ++i) Singleton<MessageBoxManager>::getInstance()->removeMsg();
        Singleton<MMToast>::getInstance()->complete();
        TipManager* tips = Singleton<TipManager>::getInstance();
        if (tips->hasContainer())
            for (MMNode* popup : childrenOf(tips->getContainer())) popup->removeFromParentAndCleanup(true);
        if (panel() == m_screen)
            for (MMNode* child : childrenOf(m_screen))
                if (std::find(m_screenChildren.begin(), m_screenChildren.end(), child) == m_screenChildren.end())
                    child->removeFromParentAndCleanup(true);
        for (MMNode* child : childrenOf(game())) {
            const bool own = std::find(m_hostChildren.begin(), m_hostChildren.end(), child) != m_hostChildren.end();
            const bool container = tips->hasContainer() && child == tips->getContainer();
            if (!own && !container && child->getTag() != HelpPage::kPanelTag) child->removeFromParentAndCleanup(true);
        }
    }
    // The panel shown now is the list's screen; it and its children are
    // held while known, so a later panel made where a freed one stood is
    // never taken for it.
    void takeScreen()
    {
        dropScreen();
        m_screen = panel();
        if (m_screen) m_screen->retain();
        m_screenChildren = childrenOf(m_screen);
        for (MMNode* child : m_screenChildren) child->retain();
    }
    void dropScreen()
    {
        for (MMNode* child : m_screenChildren) child->release();
        m_screenChildren.clear();
        if (m_screen) m_screen->release();
        m_screen = nullptr;
    }
    // The list's screen opened afresh from the home screen, as on the
    // player's first visit (first tabs and pages, no list position kept).
    void reopen()
    {
        GameInfo* info = GameInfo::getInstance();
        info->initAllSubIndex();
        info->setIsSetChangeOffSet(false);
        info->setRechargeOpen(false);
        openPanel(PanelType_Interface);
        m_case->open(*this);
    }
    // Everything above the list's screen goes, the world's list is the
    // captured one again and the screen is the list's.
    void reset()
    {
        clearAbove();
        restoreWorld();
        if (panel() != m_screen) {
            reopen();
            settle(10);
            takeScreen();
        }
        for (MMNode* child : childrenOf(m_screen))
            if (std::find(m_screenChildren.begin(), m_screenChildren.end(), child) == m_screenChildren.end())
                child->removeFromParentAndCleanup(true);
        replace(Change::Again, "");
        settle(4);
        if (firstRow() == nullptr) {
            // The screen left the list's page or tab when its list went.
            reopen();
            settle(10);
            takeScreen();
        }
    }
    // The control `index` of what `root` shows a player can tap, tapped.
    bool press(MMNode* root, size_t index, std::string* what = nullptr)
    {
        const std::vector<MMTapTarget> targets = screencheck::tapTargets(root);
        if (index >= targets.size()) return false;
        const MMTapTarget& target = targets[index];
        if (what) *what = classOf(target.node);
        tapAt(target.point);
        settle();
        return true;
    }
    // The faults of the requests since `from`, made by the press `key` after
    // the list went from `old` to `now`. A request may name the record the
    // press was made on while the list still has it, and the records the same
    // press named when the list came back unchanged (the first change) that
    // the list still has (any the list kept when that press named none);
    // naming any other record of the list, old or new, names a record that
    // has gone or one the player never chose (a row's index read in a list
    // made anew).
    std::string requestFaults(size_t from, const Ids& old, const Ids& now, const std::string& shown,
                              const std::string& key, Change change)
    {
        std::set<std::string> listed(old.begin(), old.end());
        listed.insert(now.begin(), now.end());
        const std::set<std::string> present(now.begin(), now.end());
        const Ids lines = world->gameServer().commandLines();
        if (change == Change::Again)
            for (size_t i = from; i < lines.size(); ++i)
                for (const std::string& word : requestWords(lines[i]))
                    if (present.count(word)) m_named[key].insert(word);
        std::set<std::string> allowed;
        auto named = m_named.find(key);
        if (named != m_named.end() && !named->second.empty()) {
            for (const std::string& id : named->second)
                if (present.count(id)) allowed.insert(id);
        } else {
            // The same press named nothing of the unchanged list: any record
            // the list kept may be named, never one gone or new.
            for (const std::string& id : old)
                if (present.count(id)) allowed.insert(id);
        }
        if (present.count(shown)) allowed.insert(shown);
        std::string out;
        for (size_t i = from; i < lines.size(); ++i) {
            for (const std::string& word : requestWords(lines[i])) {
                if (listed.count(word) && !allowed.count(word)) {
                    out += "\"" + lines[i] + "\" names " + word + (present.count(word) ? "" : ", gone") +
                           " (the press was on " + (shown.empty() ? std::string("no record") : shown) + "); ";
                    break;
                }
            }
        }
        return out;
    }

public:
    // Runs the case; its faults, one a line, and the report lines.
    void run(const ListCase& listCase, std::string& faults, std::string& report)
    {
        m_case = &listCase;
        m_hostChildren = childrenOf(game());
        for (MMNode* child : m_hostChildren) child->retain();
        m_case->open(*this);
        settle(10);
        takeScreen();
        hero([&](standin::WorldState& state, standin::WorldCharacter& me) {
            m_setter = m_case->family.capture(state, me);
            m_heroAtStart = me;
            m_saleAtStart = state.sale;
        });
        marmot::extension::MMTableViewCell* row = firstRow();
        if (row == nullptr) {
            faults += listCase.screen + ": the list shows no row\n";
            return;
        }
        const size_t controls = screencheck::tapTargets(row).size();
        report += "  its first row: " + std::to_string(controls) + " controls\n";
        const std::vector<Change>& changes = m_case->family.changes;
        if (std::find(changes.begin(), changes.end(), Change::Fewer) != changes.end() && !shownBy(row).empty())
            reconnectWithout(shownBy(row), faults, report);
        for (size_t control = 0; control < controls; ++control) {
            // What the control opens over the list.
            reset();
            row = firstRow();
            if (row == nullptr) {
                faults += listCase.screen + ": the list has no row again after its first control\n";
                break;
            }
            Above before = above();
            std::string what;
            press(row, control, &what);
            MMNode* opened = openedSince(before);
            if (opened == nullptr) {
                report += "  row control " + std::to_string(control) + " (" + what + "): opens nothing over the list\n";
                continue;
            }
            const std::string name = classOf(opened);
            // Held to the words once its record has left: a popup or a box,
            // not a menu the row shows on its screen (the screen's own).
            const bool heldToWords = dynamic_cast<marmot::MMMenu*>(opened) == nullptr;
            const size_t buttons = screencheck::tapTargets(opened).size();
            std::string line = "  " + name + " (row control " + std::to_string(control) + "):";
            std::vector<size_t> opensAnother;
            for (Change change : m_case->family.changes) {
                std::map<std::string, int> outcomes;
                for (size_t button = 0; button < std::max<size_t>(buttons, 1); ++button) {
                    reset();
                    row = firstRow();
                    if (row == nullptr) {
                        faults += listCase.screen + ": the list has no row again\n";
                        break;
                    }
                    const std::string shown = shownBy(row);
                    before = above();
                    press(row, control);
                    MMNode* popup = openedSince(before);
                    if (popup == nullptr) {
                        // Told, not failed: what a second press does is the screen's own rule.
                        outcomes["did not open again (the screen shows " + classOf(panel()) + ")"] = 1;
                        break;
                    }
                    popup->retain();
                    const Ids old = worldIds();
                    const std::string key = std::to_string(control) + "." + std::to_string(button);
                    const std::string toast = Singleton<MMToast>::getInstance()->getParent() ? Singleton<MMToast>::getInstance()->getText() : "";
                    const size_t boxes = boxCount();
                    const size_t from = world->gameServer().commandLines().size();
                    replace(change, shown);
                    const Ids now = worldIds();
                    // The record the row showed has left the list.
                    const bool gone =
                        heldToWords && !shown.empty() && std::find(now.begin(), now.end(), shown) == now.end();
                    std::string outcome;
                    if (!shownOnScreen(popup) && popup != panel()) {
                        const std::string said = wordsShown(toast, boxes);
                        outcome = said.empty() ? "closed" : "closed with words \"" + said + "\"";
                        if (gone && said.empty())
                            faults += listCase.screen + ": " + name + ", " + words(change) +
                                      ": closed without a word when its record " + shown + " left the list\n";
                        outcomes[outcome] = 1;
                        popup->release();
                        break;
                    }
                    std::string pressed;
                    const size_t pressFrom = world->gameServer().commandLines().size();
                    const Above beforePress = above();
                    if (buttons == 0 || !press(popup, button, &pressed)) {
                        outcomes["kept"] += 0;
                        popup->release();
                        break;
                    }
                    const bool sent = world->gameServer().commandLines().size() > pressFrom;
                    // A popup this button opens (the strengthen popup of the
                    // equipment's detail) is pressed in its turn below.
                    if (change == Change::Again) {
                        MMNode* next = openedSince(beforePress);
                        if (next && next != popup && dynamic_cast<MMPanel*>(next) == nullptr) opensAnother.push_back(button);
                    }
                    const std::string bad = requestFaults(from, old, now, shown, "popup " + key, change);
                    if (!bad.empty())
                        faults += listCase.screen + ": " + name + ", " + words(change) + ", button " +
                                  std::to_string(button) + " (" + pressed + "): " + bad + "\n";
                    const bool kept = shownOnScreen(popup) || popup == panel();
                    const std::string said = kept ? std::string() : wordsShown(toast, boxes);
                    if (kept) {
                        outcome = "kept";
                    } else {
                        outcome = said.empty() ? "closed by its button" : "closed with words \"" + said + "\"";
                    }
                    // A button that closes the popup without a word and
                    // without a request while its record is listed only
                    // closes it; any other closing so once the record has
                    // left hides why nothing was done.
                    if (change == Change::Again && !kept && said.empty() && !sent) m_onlyCloses.insert(key);
                    if (gone && !kept && said.empty() && !sent && !m_onlyCloses.count(key))
                        faults += listCase.screen + ": " + name + ", " + words(change) + ", button " +
                                  std::to_string(button) + " (" + pressed + "): closed without a word when its record " +
                                  shown + " left the list\n";
                    outcomes[outcome] += 1;
                    popup->release();
                }
                line += std::string(" ") + words(change) + ": ";
                bool first = true;
                for (const auto& outcome : outcomes) {
                    line += (first ? "" : ", ") + outcome.first;
                    first = false;
                }
                line += ";";
            }
            report += line + "\n";
            for (size_t button : opensAnother) secondPopup(control, button, faults, report);
        }
        // The rows themselves after each reply: a press names only what its
        // row shows now.
        for (Change change : m_case->family.changes) {
            reset();
            row = firstRow();
            if (row == nullptr) continue;
            const std::string shown = shownBy(row);
            const Ids old = worldIds();
            replace(change, shown);
            const Ids now = worldIds();
            for (size_t control = 0;; ++control) {
                row = firstRow();
                if (row == nullptr) break;
                // What the row shows now, while the list still has it.
                const std::string rowShows = shownBy(row);
                const size_t from = world->gameServer().commandLines().size();
                std::string pressed;
                if (!press(row, control, &pressed)) break;
                const std::string bad = requestFaults(from, old, now, rowShows, "row " + std::to_string(control), change);
                if (!bad.empty())
                    faults += listCase.screen + ": its row after " + words(change) + ", control " +
                              std::to_string(control) + " (" + pressed + "): " + bad + "\n";
                // Back to the list as it stands now.
                clearAbove();
                if (panel() != m_screen) break;
                for (MMNode* child : childrenOf(m_screen))
                    if (std::find(m_screenChildren.begin(), m_screenChildren.end(), child) == m_screenChildren.end())
                        child->removeFromParentAndCleanup(true);
                settle();
            }
        }
        screenControls(faults, report);
    }

    // What the popup of row control `control` opens by its button `first`
    // while the list is unchanged, left open while the world replaces the
    // list, then each of its buttons pressed: the same rules as for the
    // popups the rows open.
    void secondPopup(size_t control, size_t first, std::string& faults, std::string& report)
    {
        std::string line;
        for (Change change : m_case->family.changes) {
            std::map<std::string, int> outcomes;
            for (size_t button = 0;; ++button) {
                reset();
                marmot::extension::MMTableViewCell* row = firstRow();
                if (row == nullptr) break;
                const std::string shown = shownBy(row);
                Above before = above();
                press(row, control);
                MMNode* opener = openedSince(before);
                if (opener == nullptr) break;
                before = above();
                press(opener, first);
                MMNode* popup = openedSince(before);
                if (popup == nullptr || popup == opener || dynamic_cast<MMPanel*>(popup) != nullptr) break;
                const size_t buttons = screencheck::tapTargets(popup).size();
                if (button >= std::max<size_t>(buttons, 1)) break;
                if (line.empty())
                    line = "  " + classOf(popup) + " (button " + std::to_string(first) + " of row control " +
                           std::to_string(control) + "'s popup):";
                popup->retain();
                const std::string name = classOf(popup);
                const Ids old = worldIds();
                const std::string key = std::to_string(control) + "." + std::to_string(first) + "." + std::to_string(button);
                const std::string toast = Singleton<MMToast>::getInstance()->getParent() ? Singleton<MMToast>::getInstance()->getText() : "";
                const size_t boxes = boxCount();
                const size_t from = world->gameServer().commandLines().size();
                replace(change, shown);
                const Ids now = worldIds();
                const bool gone = !shown.empty() && std::find(now.begin(), now.end(), shown) == now.end();
                if (!shownOnScreen(popup)) {
                    const std::string said = wordsShown(toast, boxes);
                    outcomes[said.empty() ? "closed" : "closed with words \"" + said + "\""] = 1;
                    if (gone && said.empty())
                        faults += m_case->screen + ": " + name + ", " + words(change) +
                                  ": closed without a word when its record " + shown + " left the list\n";
                    popup->release();
                    break;
                }
                std::string pressed;
                const size_t pressFrom = world->gameServer().commandLines().size();
                if (buttons == 0 || !press(popup, button, &pressed)) {
                    outcomes["kept"] += 0;
                    popup->release();
                    break;
                }
                const bool sent = world->gameServer().commandLines().size() > pressFrom;
                const std::string bad = requestFaults(from, old, now, shown, "popup " + key, change);
                if (!bad.empty())
                    faults += m_case->screen + ": " + name + ", " + words(change) + ", button " + std::to_string(button) +
                              " (" + pressed + "): " + bad + "\n";
                const bool kept = shownOnScreen(popup);
                const std::string said = kept ? std::string() : wordsShown(toast, boxes);
                outcomes[kept ? "kept" : said.empty() ? "closed by its button" : "closed with words \"" + said + "\""] += 1;
                if (change == Change::Again && !kept && said.empty() && !sent) m_onlyCloses.insert(key);
                if (gone && !kept && said.empty() && !sent && !m_onlyCloses.count(key))
                    faults += m_case->screen + ": " + name + ", " + words(change) + ", button " + std::to_string(button) +
                              " (" + pressed + "): closed without a word when its record " + shown + " left the list\n";
                popup->release();
            }
            if (line.empty()) return;
            line += std::string(" ") + words(change) + ": ";
            bool firstOutcome = true;
            for (const auto& outcome : outcomes) {
                line += (firstOutcome ? "" : ", ") + outcome.first;
                firstOutcome = false;
            }
            line += ";";
        }
        if (!line.empty()) report += line + "\n";
    }

    // What holds the list: the nearest panel (a hub's page) or popup above
    // its table.
    MMNode* listOwner(MMNode* row)
    {
        for (MMNode* up = row ? row->getParent() : nullptr; up != nullptr; up = up->getParent()) {
            if (dynamic_cast<MMTableViewLayer*>(up) != nullptr) continue;
            if (dynamic_cast<MMPanel*>(up) != nullptr || dynamic_cast<TipLayer*>(up) != nullptr) return up;
        }
        return m_screen;
    }
    // The screen's own controls (not its rows, not its tabs) after the
    // player picked the first row (its controls that open nothing above)
    // and the list was replaced: a press names only a record still listed.
    void screenControls(std::string& faults, std::string& report)
    {
        std::map<std::string, int> outcomes;
        for (Change change : m_case->family.changes) {
            for (size_t control = 0;; ++control) {
                reset();
                marmot::extension::MMTableViewCell* row = firstRow();
                if (row == nullptr) break;
                const std::string shown = shownBy(row);
                MMNode* owner = listOwner(row);
                owner->retain();
                const size_t picks = screencheck::tapTargets(row).size();
                for (size_t pick = 0; pick < picks; ++pick) {
                    Above before = above();
                    row = firstRow();
                    if (row == nullptr || !press(row, pick)) break;
                    if (openedSince(before) != nullptr) clearAbove();
                    if (panel() != m_screen) break;
                }
                if (panel() != m_screen || !shownOnScreen(owner)) {
                    owner->release();
                    break;
                }
                const Ids old = worldIds();
                replace(change, shown);
                const Ids now = worldIds();
                std::vector<MMTapTarget> targets;
                const std::vector<MMTapTarget> all =
                    shownOnScreen(owner) ? screencheck::tapTargets(owner) : std::vector<MMTapTarget>{};
                for (const MMTapTarget& target : all) {
                    bool inRowOrTab = false;
                    for (MMNode* up = target.node; up != nullptr && !inRowOrTab; up = up->getParent())
                        inRowOrTab = dynamic_cast<marmot::extension::MMTableViewCell*>(up) != nullptr ||
                                     dynamic_cast<ListHeadLayer*>(up) != nullptr;
                    if (!inRowOrTab) targets.push_back(target);
                }
                owner->release();
                if (control >= targets.size()) break;
                const size_t from = world->gameServer().commandLines().size();
                const std::string pressed = classOf(targets[control].node);
                tapAt(targets[control].point);
                settle();
                const std::string bad = requestFaults(from, old, now, shown, "screen " + std::to_string(control), change);
                if (!bad.empty())
                    faults += m_case->screen + ": its screen's control " + std::to_string(control) + " (" + pressed +
                              ") after picking the first row and " + words(change) + ": " + bad + "\n";
                outcomes[words(change)] += 1;
            }
        }
        report += "  the screen's own controls after a pick:";
        for (const auto& outcome : outcomes) report += " " + outcome.first + " " + std::to_string(outcome.second) + ",";
        report += "\n";
    }

    // Lets go of the screens the run held.
    void forget()
    {
        dropScreen();
        for (MMNode* child : m_hostChildren) child->release();
        m_hostChildren.clear();
    }

private:
    const ListCase* m_case = nullptr;
    Setter m_setter;
    MMPanel* m_screen = nullptr;
    std::vector<MMNode*> m_screenChildren;
    // The panel host's own children: its menus, containers and layers.
    std::vector<MMNode*> m_hostChildren;
    // What each press named while the list came back unchanged.
    std::map<std::string, std::set<std::string>> m_named;
    // The popup buttons ("control.button") that close their popup without a
    // word or a request while its record is listed: close buttons.
    std::set<std::string> m_onlyCloses;
    standin::WorldCharacter m_heroAtStart;
    std::vector<standin::WorldSaleEntry> m_saleAtStart;
};

// ---- The lists -----------------------------------------------------------

// The sale tab's entries; their ids lie far from any count a request sends.
void saleOfThree(standin::WorldState& state, standin::WorldCharacter&)
{
    state.sale = {{50031, 40006, 10, 0, 50, 5}, {50032, 40019, 0, 60, 20, 10}, {50033, 40006, 20, 0, 50, 5}};
    state.saleEndsAt = state.now() + 3600;
}

void richHero(standin::WorldState&, standin::WorldCharacter& me)
{
    me.level = 60;
    me.vip = 5;
    me.dollar = 50000;
    me.coin = 500000;
}

const std::vector<ListCase>& cases()
{
    static const std::vector<ListCase> all = [] {
        std::vector<ListCase> out;
        auto id = [](const std::string& text) { return text; };
        (void)id;
        using standin::WorldCompanion;
        using standin::WorldEquipment;
        using standin::WorldHorse;
        using standin::WorldItem;
        using standin::WorldMagic;
        const Family items = owned<standin::WorldItem>("the bag's items", &standin::WorldCharacter::items, 406);
        const Family stones = owned<standin::WorldItem>("the spirit stones", &standin::WorldCharacter::spiritStones, 405);
        const Family equipment = owned<standin::WorldEquipment>("the equipment", &standin::WorldCharacter::equipment, 402);
        const Family magic = owned<standin::WorldMagic>("the magic items", &standin::WorldCharacter::magic, 403);
        const Family mounts = owned<standin::WorldHorse>("the mounts", &standin::WorldCharacter::horses, 404);
        const Family companions = owned<standin::WorldCompanion>("the companions", &standin::WorldCharacter::companions, 401,
                                                        [](const standin::WorldCompanion& one) { return one.isMain; });
        auto plain = [](standin::WorldState& state, standin::WorldCharacter& me) { richHero(state, me); };
        auto panelOf = [](int type) { return [type](RecordsUnderPopups& check) { check.openPanel(type); }; };
        auto tabOf = [](int type, int tab) {
            return [type, tab](RecordsUnderPopups& check) {
                check.openPanel(type);
                check.tapTab(check.panel(), tab);
            };
        };
        auto itemId = [](sClient::Item* item) { return item ? item->instanceId : std::string(); };

        // The shop.
        out.push_back({CellType_SaleItemCell, "the shop's timed sale", saleList(),
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           saleOfThree(state, me);
                       },
                       tabOf(PanelType_Macket, 3),
                       rows<SaleItemCell>([](SaleItemCell* row) { return row->getItem() ? row->getItem()->buyID : ""; })});
        out.push_back({CellType_CardsCell, "the shop's companion draws", tableRows("the draw grades"), plain,
                       panelOf(PanelType_Macket), rows<CardsCell>([](CardsCell*) { return std::string(); })});
        // Its goods are the item table's, or the stack the player owns of one.
        out.push_back({CellType_ShopCell, "the shop's goods", items, plain, tabOf(PanelType_Macket, 1),
                       rows<ShopCell>([itemId](ShopCell* row) { return itemId(row->getItem()); })});
        out.push_back({CellType_GiftsCell, "the shop's gift packs", tableRows("the gift packs of the item table"), plain,
                       tabOf(PanelType_Macket, 2), rows<GiftsCell>([](GiftsCell*) { return std::string(); })});

        // What the hero owns.
        out.push_back({CellType_BagCell, "the bag", items,
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           const long long pills[] = {40006, 40007, 40106};
                           for (int i = 0; i < 3; ++i) me.items.push_back({760001 + i, pills[i], 3});
                       },
                       panelOf(PanelType_Package), rows<BagCell>([itemId](BagCell* row) { return itemId(row->getItem()); })});
        out.push_back({CellType_EquipCell, "the equipment", equipment, plain, panelOf(PanelType_Equip),
                       rows<EquipCell>([](EquipCell* row) { return row->getPiece() ? row->getPiece()->instanceId : ""; })});
        out.push_back({CellType_EquipDecomposeCell, "the equipment to decompose", equipment, plain,
                       [](RecordsUnderPopups& check) {
                           check.openPanel(PanelType_Equip);
                           check.tapBottomButton(1);
                       },
                       rows<EquipDecomposeCell>(
                           [](EquipDecomposeCell* row) { return row->getPiece() ? row->getPiece()->instanceId : ""; })});
        out.push_back({CellType_MagicCell, "the magic items", magic, plain, panelOf(PanelType_Wugong),
                       rows<MagicCell>([](MagicCell* row) { return row->getMagic() ? row->getMagic()->instanceId : ""; })});
        out.push_back({CellType_XianyouCell, "the companions", companions, plain, panelOf(PanelType_Xianyou),
                       rows<XianyouCell>([](XianyouCell* row) { return row->getNpc() ? row->getNpc()->instanceId : ""; })});
        out.push_back({CellType_XianyouSoulCell, "the spirit stones", stones, plain, tabOf(PanelType_Xianyou, 1),
                       rows<XianyouSoulCell>(
                           [](XianyouSoulCell* row) { return row->getStones() ? row->getStones()->instanceId : ""; })});
        out.push_back({CellType_XianyouHuashenCell, "the companions to evolve", companions, plain,
                       tabOf(PanelType_Xianyou, 2),
                       rows<XianyouHuashenCell>(
                           [](XianyouHuashenCell* row) { return row->getNpc() ? row->getNpc()->instanceId : ""; })});
        out.push_back({CellType_XianyouFitCell, "the fusion recipes", tableRows("the fusion table's recipes"), plain,
                       tabOf(PanelType_Xianyou, 3), rows<XianyouFitCell>([](XianyouFitCell*) { return std::string(); })});
        out.push_back({CellType_XianyouSalvationCell, "the companions to release", companions, plain,
                       tabOf(PanelType_Xianyou, 4),
                       rows<XianyouSalvationCell>([](XianyouSalvationCell* row) {
                           Character* first = row->getEntry(0);
                           return first ? first->instanceId : std::string();
                       })});
        out.push_back({CellType_HorseCell, "the mounts", mounts, plain, panelOf(PanelType_Horse),
                       rows<HorseCell>([](HorseCell* row) { return row->getHorse() ? row->getHorse()->instanceId : ""; })});
        out.push_back({CellType_HorseGoCell, "the mounts to release", mounts, plain,
                       [](RecordsUnderPopups& check) {
                           check.openPanel(PanelType_Horse);
                           check.tapBottomButton(1);
                       },
                       rows<HorseGoCell>([](HorseGoCell* row) { return row->getHorse() ? row->getHorse()->instanceId : ""; })});
        // The lineup's choice lists and its replacements.
        out.push_back({CellType_EquipTeamCell, "the lineup's equipment choice", equipment, plain,
                       [](RecordsUnderPopups& check) {
                           check.lineupChoice(menu_selector(RenwuPanel::zhuangbeiS), PanelType_EquipChoice);
                       },
                       rows<EquipTeamCell>([](EquipTeamCell* row) { return row->getPiece() ? row->getPiece()->instanceId : ""; })});
        out.push_back({CellType_MagicTeamCell, "the lineup's magic item choice", magic, plain,
                       [](RecordsUnderPopups& check) {
                           check.lineupChoice(menu_selector(RenwuPanel::wugongS), PanelType_MagicChoice);
                       },
                       rows<MagicTeamCell>([](MagicTeamCell* row) { return row->getMagic() ? row->getMagic()->instanceId : ""; })});
        out.push_back({CellType_HorseChoiceCell, "the lineup's mount choice", mounts, plain,
                       [](RecordsUnderPopups& check) {
                           check.lineupChoice(menu_selector(RenwuPanel::callBackHorseBtn), PanelType_HorseChoice);
                       },
                       rows<HorseChoiceCell>([](HorseChoiceCell* row) { return row->getHorse() ? row->getHorse()->instanceId : ""; })});
        // Mail, friends and chat.
        using standin::WorldMail;
        out.push_back({CellType_MailCell, "the mail",
                       worldList<standin::WorldMail>(
                           "the mailbox",
                           [](standin::WorldState& state, standin::WorldCharacter&) -> std::vector<standin::WorldMail>& { return state.social.mailbox; },
                           [](const standin::WorldMail& mail) { return std::to_string(mail.id); },
                           [](standin::WorldMail& mail) { mail.id += kOtherIds; }, "ReadMail"),
                       plain, panelOf(PanelType_Mail),
                       rows<MailCell>([](MailCell* row) { return row->getMail() ? row->getMail()->mailId : ""; })});
        {
            Family follows;
            follows.name = "the follows";
            follows.ids = [](standin::WorldState& state, standin::WorldCharacter&) {
                Ids out;
                for (long long id : state.social.follows) out.push_back(std::to_string(id));
                return out;
            };
            follows.capture = [](standin::WorldState& state, standin::WorldCharacter&) -> Setter {
                const std::vector<long long> original = state.social.follows;
                const std::vector<long long> fans = state.social.fans;
                return [original, fans](standin::WorldState& world, standin::WorldCharacter&, Change change, const std::string& shown) {
                    std::vector<long long> now;
                    for (long long id : original)
                        if (change == Change::Again || (change == Change::Fewer && std::to_string(id) != shown))
                            now.push_back(id);
                    // Other players: the fans, whom the hero does not follow.
                    if (change == Change::Other) now = fans;
                    world.social.follows = now;
                };
            };
            follows.reply = [](standin::StandInWorld& world) { return askedOf(world, "GetFriends"); };
            out.push_back({CellType_FriendsCell, "the friends", follows, plain, panelOf(PanelType_Friend),
                           rows<FriendsCell>([](FriendsCell* row) { return row->getRecord() ? row->getRecord()->m_id : ""; })});
        }
        out.push_back({CellType_ChatCell, "the chat", tableRows("the chat's lines (kept by the chat itself)"), plain,
                       panelOf(PanelType_Chat), rows<ChatCell>([](ChatCell*) { return std::string(); })});

        // The arena.
        using standin::WorldArenaPlayer;
        out.push_back({CellType_PKMeCell, "the arena's ladder",
                       worldList<standin::WorldArenaPlayer>(
                           "the arena's ladder",
                           [](standin::WorldState& state, standin::WorldCharacter&) -> std::vector<standin::WorldArenaPlayer>& { return state.arena.ladder; },
                           [](const standin::WorldArenaPlayer& one) { return std::to_string(one.id); },
                           [](standin::WorldArenaPlayer& one) {
                               one.id += kOtherIds;
                               one.name += "乙";
                           },
                           "GetRanks"),
                       plain, panelOf(PanelType_PK),
                       rows<PKMeCell>([](PKMeCell* row) { return row->getData() ? row->getData()->m_id : ""; })});
        out.push_back({CellType_LingJiangLayer, "the arena's points exchange", tableRows("the exchange table"), plain,
                       tabOf(PanelType_PK, 1), rows<LingJiangLayer>([](LingJiangLayer*) { return std::string(); })});
        out.push_back({CellType_RankAwardCell, "the arena's rank awards", tableRows("the rank award table"), plain,
                       tabOf(PanelType_PK, 2), rows<RankAwardCell>([](RankAwardCell*) { return std::string(); })});

        // The trials.
        using standin::WorldLord;
        out.push_back({CellType_ZhumoCell, "the demon lords",
                       worldList<standin::WorldLord>(
                           "the hero's demon lords",
                           [](standin::WorldState&, standin::WorldCharacter& me) -> std::vector<standin::WorldLord>& { return me.demonLords.lords; },
                           [](const standin::WorldLord& lord) { return std::to_string(lord.id); },
                           [](standin::WorldLord& lord) { lord.id += kOtherIds; }, "GetLordList"),
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           for (int i = 0; i < 3; ++i) {
                               standin::WorldLord lord;
                               lord.id = 60001 + i;
                               lord.finderId = me.id;
                               lord.finderName = me.name;
                               lord.escapesAt = state.now() + 3000;
                               me.demonLords.lords.push_back(lord);
                           }
                       },
                       [](RecordsUnderPopups& check) { check.hubPage(PanelType_Lilian, ScrollPanelType_Zhumo); },
                       rows<ZhumoCell>([](ZhumoCell* row) { return row->getUnit() ? row->getUnit()->m_lordId : ""; })});
        out.push_back({CellType_AlchemyCell, "the alchemy recipes", tableRows("the recipe table"), plain,
                       [](RecordsUnderPopups& check) { check.hubPage(PanelType_Lilian, ScrollPanelType_AlchemyFirst); },
                       rows<AlchemyCell>([](AlchemyCell*) { return std::string(); })});
        out.push_back({CellType_PVPFightCell, "the debate's positions", tableRows("the debate's four positions"), plain,
                       [](RecordsUnderPopups& check) { check.hubPage(PanelType_Lilian, ScrollPanelType_PVPFight); },
                       rows<PVPFightCell>([](PVPFightCell*) { return std::string(); })});
        out.push_back({CellType_LiudaoRankCell, "the tower's ranking", tableRows("the tower's ranking"), plain,
                       [](RecordsUnderPopups& check) {
                           check.hubPage(PanelType_Lilian, ScrollPanelType_Liudao);
                           auto* hub = dynamic_cast<MMScrollPanel*>(check.panel());
                           auto* tower = hub ? dynamic_cast<LiudaoLayer*>(hub->getPanel(ScrollPanelType_Liudao)) : nullptr;
                           ASSERT_NE(tower, nullptr);
                           check.tapOn(check.itemOf(tower, tower, menu_selector(LiudaoLayer::onRank)));
                       },
                       rows<LiudaoRankCell>([](LiudaoRankCell* row) { return row->getData() ? row->getData()->m_id : ""; })});

        // The top-up screen.
        using standin::WorldTopUpGood;
        out.push_back({CellType_RechargeCell, "the top-up goods",
                       worldList<standin::WorldTopUpGood>(
                           "the top-up goods",
                           [](standin::WorldState& state, standin::WorldCharacter&) -> std::vector<standin::WorldTopUpGood>& { return state.topUpGoods; },
                           [](const standin::WorldTopUpGood& good) { return good.id; },
                           [](standin::WorldTopUpGood& good) { good.id += "9"; }, "NewTopUpGoodList"),
                       plain, [](RecordsUnderPopups& check) { check.openTopUp(false); },
                       rows<RechargeCell>([](RechargeCell* row) { return row->getRow() ? row->getRow()->goodId : ""; })});
        out.push_back({CellType_VIPCell, "the VIP privileges", tableRows("the VIP table"), plain,
                       [](RecordsUnderPopups& check) { check.openTopUp(true); },
                       rows<VIPCell>([](VIPCell*) { return std::string(); })});

        // The events hub and the adventure hub.
        auto hub = [](int type, int kind) {
            return [type, kind](RecordsUnderPopups& check) { check.hubPage(type, kind); };
        };
        out.push_back({CellType_VipLingCell, "the level awards",
                       claimedRows("the level awards taken",
                                   [](standin::WorldCharacter& me) -> std::vector<bool>& { return me.levelAwardsTaken; },
                                   "GetLevelAchievementStatus"),
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           me.levelAwardsTaken.clear();
                       },
                       hub(PanelType_Adventrue, ScrollPanelType_VipLing),
                       rows<VipLingCell>([](VipLingCell*) { return std::string(); })});
        out.push_back({CellType_NoviceWelfareCell, "the newcomer awards",
                       claimedRows("the newcomer days taken",
                                   [](standin::WorldCharacter& me) -> std::vector<bool>& { return me.newcomerTaken; },
                                   "GetNewcomerAwardList"),
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           me.loginDays = 7;
                       },
                       hub(PanelType_Adventrue, ScrollPanelType_NoviceWelfare),
                       rows<NoviceWelfareCell>([](NoviceWelfareCell*) { return std::string(); })});
        out.push_back({CellType_VIPShopCell, "the VIP shop",
                       claimedRows("the VIP shop's offers bought",
                                   [](standin::WorldCharacter& me) -> std::vector<bool>& { return me.events.vipShopBought; },
                                   "GetVIPShopItemList"),
                       plain, hub(PanelType_OpenServiceActivities, ScrollPanelType_VIPShop),
                       rows<VIPShopCell>([](VIPShopCell*) { return std::string(); })});
        out.push_back({CellType_ShopXianbaoCell, "the treasure exchange", tableRows("the exchange rules"), plain,
                       hub(PanelType_OpenServiceActivities, ScrollPanelType_ShopXianbao),
                       rows<ShopXianbaoCell>([](ShopXianbaoCell*) { return std::string(); })});
        out.push_back({CellType_CollectHeroAwardCell, "the collection goals",
                       claimedRows("the collection goals taken",
                                   [](standin::WorldCharacter& me) -> std::vector<bool>& { return me.events.collectTaken; },
                                   "GetCollectionAchievementStatus"),
                       plain, hub(PanelType_OpenServiceActivities, ScrollPanelType_CollectHero),
                       rows<CollectHeroAwardCell>([](CollectHeroAwardCell*) { return std::string(); })});
        out.push_back({CellType_ChongzhiAwardCell, "the accumulated top-up awards",
                       claimedRows("the top-up tiers taken",
                                   [](standin::WorldCharacter& me) -> std::vector<bool>& { return me.topUpTiersTaken; },
                                   "GetTopUpAwardList"),
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           me.eventToppedUp = 100000;
                       },
                       hub(PanelType_OpenServiceActivities, ScrollPanelType_ChongzhiAward),
                       rows<ChongzhiAwardCell>([](ChongzhiAwardCell*) { return std::string(); })});
        out.push_back({CellType_LeijiPayCell, "the accumulated spending awards",
                       claimedRows("the spending tiers taken",
                                   [](standin::WorldCharacter& me) -> std::vector<bool>& { return me.spendingTiersTaken; },
                                   "GetConsumptionAwardList"),
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           me.eventSpent = 100000;
                       },
                       hub(PanelType_OpenServiceActivities, ScrollPanelType_LeijiPay),
                       rows<LeijiPayCell>([](LeijiPayCell*) { return std::string(); })});

        // Lists inside popups and further screens.
        out.push_back({CellType_AwardCell, "a gift pack's contents", tableRows("the popup's own awards"), plain,
                       [](RecordsUnderPopups& check) {
                           check.openPanel(PanelType_Macket);
                           check.tapTab(check.panel(), 2);
                           GiftsCell* pack = findNode<GiftsCell>(check.panel());
                           ASSERT_NE(pack, nullptr);
                           check.tapOn(pack->getIconButton());
                       },
                       rows<AwardCell>([](AwardCell*) { return std::string(); })});
        out.push_back({CellType_MagicLevelUpCell, "the magic item feeding's materials", magic,
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           // The first item worn by the hero (only a worn one is fed), the
                           // other and one more to feed it with (all in the list's view).
                           if (!me.magic.empty()) {
                               me.magic[0].wearer = me.companions.front().id;
                               me.magic[0].part = 2;
                           }
                           me.magic.push_back({770001, 20003, 1, 0, 0, 0});
                       },
                       [](RecordsUnderPopups& check) {
                           check.openPanel(PanelType_Wugong);
                           // The row of the worn item: only a worn one is fed.
                           MagicCell* worn = nullptr;
                           std::function<void(MMNode*)> look = [&](MMNode* node) {
                               auto* row = dynamic_cast<MagicCell*>(node);
                               if (row && row->getMagic() && row->getMagic()->equiptorid != "0" &&
                                   !row->getMagic()->equiptorid.empty() && shownOnScreen(row))
                                   worn = row;
                               for (MMNode* child : childrenOf(node))
                                   if (worn == nullptr) look(child);
                           };
                           look(check.panel());
                           ASSERT_NE(worn, nullptr) << "no worn magic item in the list";
                           check.tapOn(check.itemOf(worn, worn, menu_selector(MagicCell::qianghua)));
                       },
                       rows<MagicLevelUpCell>([](MagicLevelUpCell* row) {
                           MagicWeapon* first = row->materialAt(0);
                           return first ? first->instanceId : std::string();
                       })});
        out.push_back({CellType_PKMELianCell, "the arena's ten challenges", tableRows("the popup's own results"), plain,
                       [](RecordsUnderPopups& check) {
                           check.openPanel(PanelType_PK);
                           // As the ladder's ten-challenge question sends it.
                           GameManager::shareManager()->sendMessage("OneAttackArena 7105", false);
                           check.settle(30);
                       },
                       rows<PKMELianCell>([](PKMELianCell*) { return std::string(); })});
        auto bookPage = [](int page) {
            return [page](RecordsUnderPopups& check) {
                check.openPanel(PanelType_Tujian);
                // As the book's entry sends it for a companion.
                marmot::MMArray* pageAndId = marmot::MMArray::create();
                pageAndId->addObject(marmot::MMInteger::create(page));
                pageAndId->addObject(marmot::MMString::create(page == 37 ? "10021" : "10023"));
                marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("showTujian", pageAndId);
                check.settle(20);
            };
        };
        out.push_back({CellType_TuJianWjSuiPianCell, "the collection book's fragment sources",
                       tableRows("the sources table"), plain, bookPage(37),
                       rows<TuJianWjSuiPianCell>([](TuJianWjSuiPianCell*) { return std::string(); })});
        out.push_back({CellType_TuJianWjRongHeCell, "the collection book's fusion recipes",
                       tableRows("the fusion table"), plain, bookPage(39),
                       rows<TuJianWjRongHeCell>([](TuJianWjRongHeCell*) { return std::string(); })});
        out.push_back({CellType_TempleUnActiveCell, "the temple protectors' inactive links",
                       tableRows("the talent table's links of the lineup"),
                       [](standin::WorldState& state, standin::WorldCharacter& me) {
                           richHero(state, me);
                           // The bench's 药童 in the lineup: its link with 小沙弥 is not active.
                           for (standin::WorldCompanion& one : me.companions)
                               if (one.typeId == 10003) one.position = 4;
                       },
                       [](RecordsUnderPopups& check) {
                           check.openPanel(TempleRun::kPanelType);
                           auto* temple = dynamic_cast<TempleRun*>(check.panel());
                           ASSERT_NE(temple, nullptr);
                           check.tapOn(itemFor(temple, temple, temple, "hufa"));
                       },
                       rows<TempleUnActiveCell>([](TempleUnActiveCell*) { return std::string(); })});
        {
            using standin::WorldSentGhost;
            Family results = worldList<standin::WorldSentGhost>(
                "the ghosts come back",
                [](standin::WorldState&, standin::WorldCharacter& me) -> std::vector<standin::WorldSentGhost>& { return me.ghosts.returned; },
                [](const standin::WorldSentGhost& ghost) { return std::to_string(ghost.targetId); },
                [](standin::WorldSentGhost& ghost) { ghost.success = !ghost.success; }, "");
            results.reply = [](standin::StandInWorld& world) {
                return withHero(world, [](standin::WorldState&, standin::WorldCharacter& me) {
                    return std::vector<Step>{Step::makeReply(standin::StandInTempleGhosts::kGhostStatus,
                                                             standin::StandInTempleGhosts::status(me.ghosts))};
                });
            };
            // The believers are the targets; the results show names only.
            results.ids = [](standin::WorldState&, standin::WorldCharacter&) { return Ids{}; };
            out.push_back({CellType_RobbyInfoCell, "the temple's harassment results", results,
                           [](standin::WorldState& state, standin::WorldCharacter& me) {
                               richHero(state, me);
                               for (int i = 0; i < 3; ++i) {
                                   me.ghosts.believers.push_back({8101 + i, "香客" + std::to_string(i + 1), 20});
                                   me.ghosts.returned.push_back({8101 + i, i % 2 == 0});
                               }
                           },
                           [](RecordsUnderPopups& check) {
                               check.openPanel(TempleRun::kPanelType);
                               // The results' question, from the ghost state the world pushes.
                               std::vector<Step> status = check.familyReply();
                               for (const Step& step : status) check.worldServer().send(step);
                               check.settle(10);
                               MessageBox* box = findNode<MessageBox>(check.sceneNow());
                               ASSERT_NE(box, nullptr) << "no question of the harassment results";
                               check.tapOn(itemFor(box, box, box, "sure"));
                           },
                           rows<RobbyInfoCell>([](RobbyInfoCell*) { return std::string(); })});
        }
        // Row classes that no screen lists through the list component.
        auto unlisted = [](int cell, const char* screen, const char* reason) {
            ListCase listed;
            listed.cell = cell;
            listed.screen = screen;
            listed.reason = reason;
            return listed;
        };
        out.push_back(unlisted(CellType_FriendSearchCell, "the friend search's rows",
                               "no screen lists them: the friends screen has no search"));
        out.push_back(unlisted(CellType_ZhumoCellUnused, "the demon lords' rows under type 28",
                               "no screen lists them: the demon lords' list shows its rows as type 44"));
        out.push_back(unlisted(CellType_XiaohaoAwardCell, "the spending ranking's award rows",
                               "no screen lists them: the events hub has no page for the spending ranking"));
        out.push_back(unlisted(CellType_ServiceNewCell, "the server list's rows",
                               "the login screen's server list, before the panel host exists; its rows name servers "
                               "of the account service's list, which no game reply replaces"));
        out.push_back(unlisted(CellType_xianwangCell, "the ranked event's history rows",
                               "the history page builds its rows from their layout itself, not through the list component"));
        out.push_back({CellType_TeamCell, "the lineup's replacements", companions, plain,
                       [](RecordsUnderPopups& check) {
                           check.lineupChoice(menu_selector(RenwuPanel::changePerson), PanelType_Team, 1);
                       },
                       rows<TeamCell>([](TeamCell* row) { return row->getCompanion() ? row->getCompanion()->instanceId : ""; })});
        return out;
    }();
    return all;
}

const ListCase* caseOf(int cell)
{
    for (const ListCase& listCase : cases())
        if (listCase.cell == cell) return &listCase;
    return nullptr;
}

TEST_P(RecordsUnderPopups, WhatItsRowsOpenKeepsItsRecordOrClosesWhenTheListIsReplaced)
{
    const int cell = GetParam();
    // The client's real start-up fills the row classes.
    std::remove(files.writablePath("mmb/LoginPanel.mmbi").c_str());
    launch(960);
    if (!MMTableViewLayer::hasRowClass(cell)) {
        ASSERT_EQ(caseOf(cell), nullptr) << "a case for cell type " << cell << ", which start-up does not register";
        GTEST_SKIP() << "cell type " << cell << ": no row class";
    }
    const ListCase* listCase = caseOf(cell);
    ASSERT_NE(listCase, nullptr) << "start-up registers rows of cell type " << cell << " (layout "
                                 << MMTableViewLayer::layoutOf(cell)
                                 << ") and no case of this check opens their list";
    if (!listCase->reason.empty()) {
        std::printf("%s (%s): not opened: %s\n", listCase->screen.c_str(), MMTableViewLayer::layoutOf(cell),
                    listCase->reason.c_str());
        return;
    }
    pastTheLoginNotices();
    if (HasFatalFailure()) return;
    standin::WorldState* shaped = nullptr;
    world->withState([&](standin::WorldState& state) { shaped = &state; });
    // The requests a press makes are read from the world's commands.
    world->gameServer().record();
    scriptReturningPlayer([listCase, shaped](standin::WorldCharacter& me) { listCase->shape(*shaped, me); });
    tapGuest();
    ASSERT_TRUE(runUntil([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
        << "not in the game";
    settle(40);
    // The award notices of coming in, closed.
    for (int i = 0; i < 10 && Singleton<TipManager>::getInstance()->hasContainer() &&
                    Singleton<TipManager>::getInstance()->getContainer()->getChildrenCount() > 0;
         ++i) {
        for (MMNode* popup : childrenOf(Singleton<TipManager>::getInstance()->getContainer()))
            popup->removeFromParentAndCleanup(true);
        settle();
    }
    std::string faults;
    std::string report;
    run(*listCase, faults, report);
    std::printf("%s (%s, %s):\n%s", listCase->screen.c_str(), MMTableViewLayer::layoutOf(cell),
                listCase->family.name.c_str(), report.c_str());
    EXPECT_EQ(faults, "");
}

std::string cellName(const ::testing::TestParamInfo<int>& info)
{
    return "type" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryRowClass, RecordsUnderPopups, ::testing::Range(1, kCellTypeLast + 1), cellName);

}  // namespace
