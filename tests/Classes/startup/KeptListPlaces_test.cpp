// Lists that reload at their old place, on the screens of the real client
// after its start-up against the stand-in world: each list is filled longer
// than its view, dragged to its end through the window, then made shorter
// than its view and longer again by what does it in play (a claim, a
// summon's list, a tab's fewer rows). Read on the screen: a list shorter
// than its view shows its first row at the view's top, never under an
// empty band; a longer one covers the view, neither end pulled inside it.

#include "tests/Classes/startup/InGameFixture.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/object/Item.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/adventure/AdventrueScrollPanel.h"
#include "Classes/ui/panel/adventure/NoviceWelfareCell.h"
#include "Classes/ui/panel/adventure/NoviceWelfarePanel.h"
#include "Classes/ui/panel/adventure/VipLingCell.h"
#include "Classes/ui/panel/adventure/VipLingPanel.h"
#include "Classes/ui/panel/bag/BagCell.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/chat/ChatPanel.h"
#include "Classes/ui/panel/friends/FriendPanel.h"
#include "Classes/ui/panel/horse/HorseCell.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "Classes/ui/panel/mail/MailPanel.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/panel/zhumo/ZhumoLayer.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tools/screencheck/ScreenCheck.h"

using namespace startuptest;

namespace {

using marmot::MMPoint;
using marmot::extension::MMTableView;
using standin::WorldState;

// Where a list's rows stand in its view, on the screen: "" when a list
// shorter than its view has its first row at the view's top and a longer
// one covers the view; else what is wrong.
std::string placeFault(MMTableViewLayer* layer)
{
    MMTableView* table = layer ? layer->getTableView() : nullptr;
    if (table == nullptr) return "no list";
    const float view = table->getViewSize().height;
    const float content = table->getContentSize().height;
    const float viewTop = table->convertToWorldSpace(MMPoint(0, view)).y;
    const float viewBottom = table->convertToWorldSpace(MMPoint(0, 0)).y;
    marmot::MMNode* container = table->getContainer();
    const float top = container->convertToWorldSpace(MMPoint(0, content)).y;
    const float bottom = container->convertToWorldSpace(MMPoint(0, 0)).y;
    std::ostringstream out;
    if (content <= view + 0.5f) {
        marmot::extension::MMTableViewCell* first = table->cellAtIndex(0);
        if (first == nullptr) return "no first row";
        const float firstTop = first->convertToWorldSpace(MMPoint(0, layer->getCellSize().height)).y;
        if (std::fabs(viewTop - firstTop) > 0.5f)
            out << "a band of " << viewTop - firstTop << " points above the first of its rows (" << content
                << " points of rows in a view of " << view << ")";
    } else {
        if (top < viewTop - 0.5f) out << "a band of " << viewTop - top << " points above its rows";
        if (bottom > viewBottom + 0.5f) out << "a band of " << bottom - viewBottom << " points below its rows";
    }
    return out.str();
}

// "the lords, a summon" -> "the-lords-a-summon".
std::string fileName(const std::string& words)
{
    std::string name;
    for (char c : words) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (plain) name += c;
        else if (!name.empty() && name.back() != '-') name += '-';
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name;
}

class KeptListPlaces : public InGameTest {
protected:
    // The screen as the window shows it, into the screenshots' folder.
    void shoot(const std::string& name)
    {
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(marmot::extension::MMScreenCheck::drawFrame(rgba, width, height));
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/lists";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(marmot::MMScreenshot::writePNG(folder + "/" + name, rgba, width, height));
    }
    // Finger drags upwards over the list until it shows its last rows.
    void dragToTheEnd(MMTableViewLayer* layer)
    {
        MMTableView* table = layer->getTableView();
        ASSERT_NE(table, nullptr);
        const float view = table->getViewSize().height;
        const MMPoint low = table->convertToWorldSpace(MMPoint(table->getViewSize().width / 2, view * 0.15f));
        const int height = static_cast<int>(harness->view()->getDesignResolutionSize().height);
        for (int drag = 0; drag < 8 && table->getContentOffset().y < table->maxContainerOffset().y - 0.5f; ++drag) {
            const int x = static_cast<int>(low.x);
            const int from = static_cast<int>(height - low.y);
            const int distance = static_cast<int>(view * 0.7f);
            harness->mouseDown(x, from);
            harness->frame(1.0 / 30);
            for (int step = 1; step <= 10; ++step) {
                harness->mouseMove(x, from - distance * step / 10);
                harness->frame(1.0 / 30);
            }
            harness->mouseUp(x, from - distance);
            settle(40);  // the list slows down and settles in its bounds
        }
    }

    struct Step {
        std::string what;
        std::function<void()> act;
    };
    struct Screen {
        const char* name;
        // Opens the screen with its list longer than its view; the list.
        std::function<MMTableViewLayer*()> open;
        std::vector<Step> steps;
        // Whether play makes the list shorter than its view (a page whose
        // rows stay, only marked claimed, never does).
        bool shrinks = true;
        // Whether a list that showed all its rows from the top, grown past
        // its view, still shows its first row at the top (the chat shows
        // its newest lines instead).
        bool grownFromTheTop = true;
    };

    // Opens the screen, drags its list to the end, and reads the rows'
    // place after each step; the faults, one a line.
    std::string walk(const Screen& screen)
    {
        std::ostringstream faults;
        openPanel(PanelType_Interface);
        MMTableViewLayer* layer = screen.open();
        MMTableView* table = layer ? layer->getTableView() : nullptr;
        if (table == nullptr) return std::string(screen.name) + ": no list\n";
        if (table->getContentSize().height <= table->getViewSize().height)
            faults << screen.name << ": the list does not fill its view at first ("
                   << table->getContentSize().height << " points of rows)\n";
        dragToTheEnd(layer);
        table = layer->getTableView();
        if (table->getContentOffset().y < table->maxContainerOffset().y - 0.5f)
            faults << screen.name << ": the drags did not reach the list's end\n";
        bool shorter = false;
        bool fitted = false;
        for (const Step& step : screen.steps) {
            const size_t asked = world->gameServer().commandLines().size();
            const float rows = table->getContentSize().height;
            step.act();
            table = layer->getTableView();
            if (table == nullptr) {
                faults << screen.name << ", " << step.what << ": no list\n";
                continue;
            }
            if (world->gameServer().commandLines().size() == asked && table->getContentSize().height == rows)
                faults << screen.name << ", " << step.what << ": asked the world nothing and changed no row\n";
            const bool fits = table->getContentSize().height <= table->getViewSize().height;
            if (screen.grownFromTheTop && fitted && !fits) {
                const float viewTop = table->convertToWorldSpace(MMPoint(0, table->getViewSize().height)).y;
                const float top =
                    table->getContainer()->convertToWorldSpace(MMPoint(0, table->getContentSize().height)).y;
                if (std::fabs(top - viewTop) > 0.5f)
                    faults << screen.name << ", " << step.what << ": grown past its view, its first row "
                           << top - viewTop << " points above the view's top\n";
            }
            fitted = fits;
            shorter = shorter || fits;
            shoot(fileName(std::string(screen.name) + " " + step.what) + ".png");
            const std::string fault = placeFault(layer);
            if (!fault.empty()) faults << screen.name << ", " << step.what << ": " << fault << "\n";
        }
        if (screen.shrinks && !shorter) faults << screen.name << ": no step made the list shorter than its view\n";
        return faults.str();
    }
};

TEST_F(KeptListPlaces, ListsReloadedAtTheirPlaceShowTheirRowsFromTheTopOfTheView)
{
    toTheLoginScreen();
    // Whether a step asked the world anything is read from its commands.
    world->gameServer().record();
    world->withState([](standin::WorldState& state) {
        // The chat: twelve lines heard, two of them in the world channel.
        state.social.chat.clear();
        for (int i = 0; i < 12; ++i) {
            standin::WorldChatLine line;
            line.speakerId = 7001 + i % 3;
            line.speakerName = "路人" + std::to_string(i % 3);
            line.text = "第" + std::to_string(i + 1) + "句";
            line.channel = i < 2 ? 1 : 2;
            state.social.chat.push_back(line);
        }
        // The mailbox: eight letters of players, two battle reports.
        state.social.mailbox.clear();
        for (int i = 0; i < 10; ++i) {
            standin::WorldMail mail;
            mail.id = 9100 + i;
            mail.senderId = 7001;
            mail.senderName = "路人0";
            mail.subject = "信" + std::to_string(i + 1);
            mail.content = "见字如面";
            mail.type = i < 8 ? 0 : 1;
            mail.status = 1;
            mail.sendTime = 1700000000 + i;
            state.social.mailbox.push_back(mail);
        }
        // Friends: ten followed, two fans.
        state.social.players.clear();
        state.social.follows.clear();
        state.social.fans.clear();
        for (int i = 0; i < 12; ++i) {
            state.social.players.push_back({8001 + i, "道友" + std::to_string(i + 1), 30 + i, 0});
            if (i < 10) state.social.follows.push_back(8001 + i);
            else state.social.fans.push_back(8001 + i);
        }
    });
    // A player with every screen open to him, every level award his.
    scriptReturningPlayer([](standin::WorldCharacter& hero) {
        hero.level = 60;
        hero.vip = 5;
        hero.dollar = 5000;
        hero.levelAwardsTaken.clear();
        // A week of logins, no day's award taken yet.
        hero.loginDays = 7;
        hero.newcomerTaken.assign(7, false);
        // Nine companions (more of the kinds he has) and two kinds of
        // spirit stones.
        const std::vector<standin::WorldCompanion> kit = hero.companions;
        for (size_t i = 0; hero.companions.size() < 9; ++i) {
            standin::WorldCompanion more = kit[1 + i % (kit.size() - 1)];
            more.id = 700001 + static_cast<long long>(i);
            more.position = 0;
            more.isMain = false;
            hero.companions.push_back(more);
        }
        // Eight mounts, none ridden.
        const std::vector<standin::WorldHorse> stable = hero.horses;
        for (size_t i = 0; !stable.empty() && hero.horses.size() < 8; ++i) {
            standin::WorldHorse more = stable[i % stable.size()];
            more.id = 750001 + static_cast<long long>(i);
            more.rider = 0;
            hero.horses.push_back(more);
        }
        for (standin::WorldHorse& horse : hero.horses) horse.rider = 0;
        // Nine stamina pills, three of each kind (a row a kind in the bag).
        const long long pills[] = {40006, 40007, 40106};
        for (int i = 0; i < 9; ++i) hero.items.push_back({760001 + i, pills[i % 3], 1});
        hero.spiritStones.clear();
        for (size_t i = 1; i < 3 && i < kit.size(); ++i)
            hero.spiritStones.push_back({800001 + static_cast<long long>(i), kit[i].typeId, 5});
    });
    tapGuest();
    ASSERT_TRUE(runUntil([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
        << "not in the game";
    settle(40);

    auto hero = [this](const std::function<void(standin::WorldState&, standin::WorldCharacter&)>& change) {
        world->withState([&](standin::WorldState& state) { change(state, state.characters.begin()->second); });
    };

    // The level awards: six, dragged to the last; each claim takes its row.
    VipLingPanel* awards = nullptr;
    auto claimLast = [&]() {
        MMTableView* table = awards->getTable() ? awards->getTable()->getTableView() : nullptr;
        ASSERT_NE(table, nullptr);
        const unsigned int rows = awards->getShown() ? awards->getShown()->count() : 0;
        ASSERT_GT(rows, 0u);
        marmot::extension::MMTableViewCell* cell = table->cellAtIndex(rows - 1);
        auto* row = cell ? dynamic_cast<VipLingCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
        ASSERT_NE(row, nullptr) << "the last award is not shown";
        tapOn(itemFor(row, row, row, "onLingqu"));
        closePopups();
    };
    const Screen levelAwards{
        "the level awards",
        [&]() -> MMTableViewLayer* {
            openPanel(PanelType_Adventrue);
            auto* hub = findNode<AdventrueScrollPanel>(game());
            turnTo(hub, ScrollPanelType_VipLing);
            awards = hub ? dynamic_cast<VipLingPanel*>(hub->getPanel(ScrollPanelType_VipLing)) : nullptr;
            return awards ? awards->getTable() : nullptr;
        },
        {{"the last award claimed", claimLast},
         {"a second award claimed", claimLast},
         {"a third award claimed", claimLast}}};

    // The demon lords: nine found; eight leave the world's list (as a
    // server drops lords long escaped) before a summon brings the list;
    // later summons add one each.
    ZhumoLayer* lords = nullptr;
    auto summon = [&]() {
        ASSERT_NE(lords, nullptr);
        auto* head = dynamic_cast<ZhumoHeadLayer*>(lords->getChildByTag(ZhumoLayer::kHeadTag));
        ASSERT_NE(head, nullptr);
        tapOn(head->getSummonButton());
        // While the cool-down runs, the summon asks first whether to pay to clear it.
        if (MessageBox* box = findNode<MessageBox>(harness->director()->getRunningScene()))
            tapOn(itemFor(box, box, box, "sure"));
        closePopups();
    };
    const Screen demonLords{
        "the demon lords",
        [&]() -> MMTableViewLayer* {
            hero([](standin::WorldState& state, standin::WorldCharacter& me) {
                me.demonLords.lords.clear();
                for (int i = 0; i < 9; ++i) {
                    standin::WorldLord lord;
                    lord.id = 60001 + i;
                    lord.finderId = me.id;
                    lord.finderName = me.name;
                    lord.escapesAt = state.now() + 3000;
                    lord.fightsLeft = 3;
                    me.demonLords.lords.push_back(lord);
                }
                me.demonLords.summonsLeft = 5;
                me.demonLords.coolDownEndsAt = 0;
            });
            openPanel(PanelType_Lilian);
            auto* hub = findNode<LilianPanel>(game());
            turnTo(hub, ScrollPanelType_Zhumo);
            lords = hub ? dynamic_cast<ZhumoLayer*>(hub->getPanel(ScrollPanelType_Zhumo)) : nullptr;
            return lords ? lords->getTableView() : nullptr;
        },
        {{"eight lords gone, a summon",
          [&]() {
              hero([](standin::WorldState&, standin::WorldCharacter& me) {
                  me.demonLords.lords.erase(me.demonLords.lords.begin(), me.demonLords.lords.begin() + 8);
              });
              summon();
          }},
         {"a second summon, its cool-down paid", summon},
         {"a third summon: the list longer than its view again", summon}}};

    // The chat: every line, then the world channel's two, then every line.
    ChatPanel* chat = nullptr;
    const Screen chatLines{"the chat",
                           [&]() -> MMTableViewLayer* {
                               openPanel(PanelType_Chat);
                               chat = findNode<ChatPanel>(game());
                               return chat ? chat->getTableLayer() : nullptr;
                           },
                           {{"the world channel's tab", [&]() { tapTab(chat, 1); }},
                            {"every line's tab again", [&]() { tapTab(chat, 0); }}},
                           true,
                           false};

    // Friends: ten followed, two fans, ten followed.
    FriendPanel* friends = nullptr;
    const Screen friendLists{"the friends",
                             [&]() -> MMTableViewLayer* {
                                 openPanel(PanelType_Friend);
                                 friends = findNode<FriendPanel>(game());
                                 return friends ? friends->getTableLayer() : nullptr;
                             },
                             {{"the fans' tab", [&]() { tapTab(friends, 1); }},
                              {"the follows' tab again", [&]() { tapTab(friends, 0); }}}};

    // The newcomer awards: a week's rows, dragged to the last; a claim marks
    // its row and the list reloads with as many rows.
    NoviceWelfarePanel* newcomer = nullptr;
    const Screen newcomerAwards{
        "the newcomer awards",
        [&]() -> MMTableViewLayer* {
            openPanel(PanelType_Adventrue);
            auto* hub = findNode<AdventrueScrollPanel>(game());
            turnTo(hub, ScrollPanelType_NoviceWelfare);
            newcomer = hub ? dynamic_cast<NoviceWelfarePanel*>(hub->getPanel(ScrollPanelType_NoviceWelfare)) : nullptr;
            return newcomer ? newcomer->getTable() : nullptr;
        },
        {{"the last day's award claimed",
          [&]() {
              MMTableView* table = newcomer->getTable()->getTableView();
              ASSERT_NE(table, nullptr);
              const unsigned int rows = table->getDataSource()->numberOfCellsInTableView(table);
              marmot::extension::MMTableViewCell* cell = rows > 0 ? table->cellAtIndex(rows - 1) : nullptr;
              auto* row = cell ? dynamic_cast<NoviceWelfareCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag))
                               : nullptr;
              ASSERT_NE(row, nullptr) << "the last day is not shown";
              tapOn(itemFor(row, row, row, "onLingqu"));
              closePopups();
          }}},
        false};

    // The companions: nine, then the spirit stones' two rows, then nine.
    XianyouPanel* companions = nullptr;
    const Screen companionLists{"the companions",
                                [&]() -> MMTableViewLayer* {
                                    openPanel(PanelType_Xianyou);
                                    companions = findNode<XianyouPanel>(game());
                                    return companions ? companions->getTableView() : nullptr;
                                },
                                {{"the spirit stones' tab", [&]() { tapTab(companions, 1); }},
                                 {"the companions' tab again", [&]() { tapTab(companions, 0); }}}};

    // The mail: every letter, the two battle reports, every letter.
    MailPanel* mail = nullptr;
    const Screen mailLists{"the mail",
                           [&]() -> MMTableViewLayer* {
                               openPanel(PanelType_Mail);
                               mail = findNode<MailPanel>(game());
                               return mail ? mail->getMailTable() : nullptr;
                           },
                           {{"the battle reports' tab", [&]() { tapTab(mail, 1); }},
                            {"every letter's tab again", [&]() { tapTab(mail, 0); }}}};

    // The mounts: eight, each released from the last row shown.
    HorsePanel* mounts = nullptr;
    auto releaseLast = [&]() {
        MMTableView* table = mounts->getTableView()->getTableView();
        ASSERT_NE(table, nullptr);
        const unsigned int rows = table->getDataSource()->numberOfCellsInTableView(table);
        marmot::extension::MMTableViewCell* cell = rows > 0 ? table->cellAtIndex(rows - 1) : nullptr;
        auto* row = cell ? dynamic_cast<HorseCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
        ASSERT_NE(row, nullptr) << "the last mount is not shown";
        tapOn(itemFor(row, row, row, "onAbandon"));
        MessageBox* box = findNode<MessageBox>(harness->director()->getRunningScene());
        ASSERT_NE(box, nullptr) << "no question before the release";
        tapOn(itemFor(box, box, box, "sure"));
        closePopups();
    };
    const Screen mountList{"the mounts",
                           [&]() -> MMTableViewLayer* {
                               openPanel(PanelType_Horse);
                               mounts = findNode<HorsePanel>(game());
                               return mounts ? mounts->getTableView() : nullptr;
                           },
                           {{"the last mount released", releaseLast},
                            {"a second mount released", releaseLast},
                            {"a third mount released", releaseLast},
                            {"a fourth mount released", releaseLast},
                            {"a fifth mount released", releaseLast}}};

    // The bag: its items and three kinds of pills, the pills used one at a
    // time from the end of the list until their rows go.
    BagPanel* bag = nullptr;
    auto useAPill = [&]() {
        MMTableView* table = bag->getTableView()->getTableView();
        ASSERT_NE(table, nullptr);
        BagCell* pill = nullptr;
        const unsigned int rows = table->getDataSource()->numberOfCellsInTableView(table);
        for (unsigned int i = rows; pill == nullptr && i > 0; --i) {
            marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i - 1);
            auto* row = cell ? dynamic_cast<BagCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
            const std::string type = row && row->getItem() ? row->getItem()->id : "";
            if (type == "40006" || type == "40007" || type == "40106") pill = row;
        }
        ASSERT_NE(pill, nullptr) << "no pill shown";
        tapOn(itemFor(pill, pill, pill, "onUse"));
        closePopups();
    };
    std::vector<Step> pillSteps;
    for (int i = 1; i <= 6; ++i) pillSteps.push_back({"pill " + std::to_string(i) + " used", useAPill});
    const Screen bagItems{"the bag",
                          [&]() -> MMTableViewLayer* {
                              openPanel(PanelType_Package);
                              bag = findNode<BagPanel>(game());
                              return bag ? bag->getTableView() : nullptr;
                          },
                          pillSteps};

    std::string faults;
    for (const Screen* screen :
         {&levelAwards, &newcomerAwards, &demonLords, &chatLines, &mailLists, &friendLists, &companionLists,
          &mountList, &bagItems})
        faults += walk(*screen);
    EXPECT_EQ(faults, "");
}

}  // namespace
