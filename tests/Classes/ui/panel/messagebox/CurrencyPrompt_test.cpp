// The currency prompt centre: purchase prompts as extended boxes, the checks
// of currency and daily limit before a purchase command goes out, the kept
// box of stamina purchases, and the refusal prompts that lead to top-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "Classes/ui/panel/messagebox/MessageBoxEx.h"
#include "Classes/ui/panel/messagebox/MessageCenter.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "tests/Classes/main/SessionTestHarness.h"
#include "tests/support/game/PlayerModelFixtures.h"

using namespace marmot;
using sessiontest::Harness;

namespace {

// The player and the tables as the prompts read them.
struct Player {
    // The count for every kind of purchase: the todayPurchases source ignores its argument, so
    // stamina and qi prompts read the same number.
    int bought = 0;
    int currency = 1000;
    int vip = 2;
    // Indexed by the purchases already made, so the first costs 10, the second 20 and the third
    // 40; later ones stay at 40.
    std::vector<int> prices{10, 20, 40};
    std::vector<int> limits{1, 2, 3, 5};  // by VIP level

    // Points the prompt sources at this object. The lambdas capture this and read the fields on
    // each call, so a test can change bought or currency between opening a prompt and confirming
    // it. The Player has to outlive the sources, which is why the fixture resets them in TearDown.
    void install()
    {
        CurrencyPromptSource::todayPurchases = [this](int) { return std::to_string(bought); };
        CurrencyPromptSource::premiumCurrency = [this] { return std::to_string(currency); };
        CurrencyPromptSource::vipLevel = [this] { return vip; };
        CurrencyPromptSource::buyStaminaLimit = [this](int level) {
            // Levels past the table use its last row: level 9 becomes row 3 and gives "5". A
            // negative level turns into a huge size_t and lands there too.
            const size_t row = std::min(static_cast<size_t>(level), limits.size() - 1);
            return std::to_string(limits[row]);
        };
        CurrencyPromptSource::staminaCostByTimes = [this](int times) {
            // Clamped like the limits: 7 purchases become index 2 and give "40".
            const size_t at = std::min(static_cast<size_t>(times), prices.size() - 1);
            return std::to_string(prices[at]);
        };
    }
};

// The texts of the pieces of an extended box, row by row in adding order.
std::vector<std::string> pieces(MessageBoxEx* box)
{
    // Each child of the extension node wraps one piece, with the label as the wrapper's first
    // child. A box without extended pieces may have a null child array and then yields an empty
    // list.
    std::vector<std::string> out;
    MMArray* children = box->getExtensionNode()->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* node = dynamic_cast<MMNode*>(children->objectAtIndex(i));
        auto* label = dynamic_cast<MMLabelTTF*>(node->getChildren()->objectAtIndex(0));
        out.push_back(label->getString());
    }
    return out;
}

std::string word(const char* key)
{
    return Harness::word(key);
}

// Fixture that signs a player in, fills the sources from Player and then drives the centre through
// notifications and the buttons of the boxes it raises.
class CurrencyPromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The login has to finish, with its command received, before a test starts: sent() drops
        // the first command, and a login command arriving late would be mixed up with the
        // purchases.
        h.withUserController();
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        ASSERT_TRUE(h.runUntil("connected"));
        ASSERT_TRUE(h.server.waitForCommands(1));
        player.install();
        center = MessageCenter::create();
        // create() hands out an autoreleased object, so the fixture takes a reference of its own
        // to keep the centre listening across frames.
        center->retain();
    }
    void TearDown() override
    {
        // The pointer is null when a test has already released the centre to see what happens
        // without it.
        if (center != nullptr) center->release();
        // The sources still hold lambdas that point into this fixture's player, so they must be
        // dropped before the fixture is destroyed.
        CurrencyPromptSource::reset();
    }

    // The most recently raised box, or null when there is none or when the last one is not an
    // extended box.
    MessageBoxEx* shownBox()
    {
        std::vector<MessageBox*> boxes = h.kit.boxes();
        return boxes.empty() ? nullptr : dynamic_cast<MessageBoxEx*>(boxes.back());
    }

    // The command lines the server received after the login.
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        const auto commands = h.server.commands();
        // Index 0 is the login command. waitForCommands counts it as well, so waitForCommands(2)
        // goes with a single entry in this list.
        for (size_t i = 1; i < commands.size(); ++i) out.push_back(commands[i].line);
        return out;
    }

    // Raises a prompt of the given kind the way the game does, by notification. The data may be
    // null; otherwise it carries the price and, for some kinds, an argument for the command.
    void post(int kind, MMDictionary* data)
    {
        DT_MessageEx* prompt = DT_MessageEx::create();
        prompt->setType(kind);
        prompt->setData(data);
        MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_Task_MessageBox", prompt);
    }

    // The notifications the tests wait for or count, through runUntil and count.
    Harness h{{"connected", "ShowRechargeInfo"}};
    Player player;
    // Holds one reference, given back in TearDown or by the test that sets it to null.
    MessageCenter* center = nullptr;
};

}  // namespace

TEST_F(CurrencyPromptTest, StaminaBoughtAgainAndAgainFromOneKeptBox)
{
    MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyStamina");
    MessageBoxEx* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getType(), 2);
    EXPECT_EQ(center->getKeepedBox(), box);
    const std::vector<std::string> rows = pieces(box);
    // Ten pieces in adding order: 1 is the price, 6 today's purchases, 8 the next VIP level and 9
    // that level's daily limit.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], word("IsCost"));
    EXPECT_EQ(rows[1], "10");
    EXPECT_EQ(rows[4], "点" + word("Strength") + "？");
    EXPECT_EQ(rows[6], "0");
    EXPECT_EQ(rows[8], "VIP3");
    // The player is VIP 2, so the offer names VIP 3, whose limit is limits[3] = 5.
    EXPECT_EQ(rows[9], WordFormat::format(word("BuyCountDay").c_str(), {"5"}));
    EXPECT_TRUE(box->getTwoButtonMenu()->isVisible());
    EXPECT_TRUE(box->getCloseMenu()->isVisible());

    // Passes both checks: 10 of 1000 currency, and 0 bought against the VIP 2 limit of 3.
    box->sure();
    ASSERT_TRUE(h.server.waitForCommands(2));
    EXPECT_EQ(sent(), std::vector<std::string>{"-1 BuyStamina"});
    EXPECT_EQ(shownBox(), box) << "the box waits for the reply";
    box->sure();  // answered already: the centre does nothing
    EXPECT_EQ(center->getPendingPrompt(), nullptr);

    // The reply's notice asks again: the kept box gives way to a fresh prompt.
    player.bought = 1;
    MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyStamina");
    ASSERT_EQ(h.kit.boxes().size(), 1u);
    MessageBoxEx* next = shownBox();
    EXPECT_NE(next, box);
    EXPECT_EQ(pieces(next)[1], "20");
    EXPECT_EQ(pieces(next)[6], "1");

    // At the VIP level's limit the confirm raises the limit prompt instead.
    player.bought = 3;
    // The prompt was opened with 1 purchase made, but the count is read again on confirm: 3 bought
    // against limits[2] = 3 leaves none, so no command goes out.
    next->sure();
    MessageBoxEx* limit = shownBox();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->getType(), 5);
    EXPECT_EQ(pieces(limit), (std::vector<std::string>{word("BuyCountOver"), "VIP", word("Level")}));
    // Confirming the limit prompt leads to top-up: the recharge flag is set, the notice goes out
    // once and no box stays open.
    limit->sure();
    EXPECT_TRUE(GameInfo::getInstance()->getRechargeOpen());
    EXPECT_EQ(h.count("ShowRechargeInfo"), 1);
    EXPECT_TRUE(h.kit.boxes().empty());
    // Still the first purchase alone: neither the second confirm on the answered box nor the one
    // at the limit sent a command.
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(CurrencyPromptTest, ThePriceIsCheckedAgainstTheCurrencyFirst)
{
    struct Case {
        int currency;
        bool bought;
    };
    // The refused case runs first because it expects that nothing has been sent yet; the accepted
    // one then adds the only command.
    for (const Case c : {Case{39, false}, Case{40, true}}) {
        player.currency = c.currency;
        player.bought = 7;  // beyond the list: the last price, 40
        MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyQi");
        ASSERT_NE(shownBox(), nullptr);
        EXPECT_EQ(pieces(shownBox())[1], "40");
        EXPECT_EQ(pieces(shownBox())[4], "点" + word("Energey") + "？");
        // Takes the daily limit out of play for the confirm. The price stays the 40 shown when the
        // prompt opened: a price read afresh would be prices[0] = 10, and 39 would have been
        // enough.
        player.bought = 0;
        shownBox()->sure();
        if (c.bought) {
            ASSERT_TRUE(h.server.waitForCommands(2));
            EXPECT_EQ(sent().back(), "-1 BuyQi");
        } else {
            MessageBoxEx* refusal = shownBox();
            ASSERT_NE(refusal, nullptr);
            EXPECT_EQ(refusal->getType(), 6);
            EXPECT_STREQ(refusal->getMessageLabel()->getString(), word("CantBuy").c_str());
            // The refusal uses the box's plain message label, so its extension node has no pieces.
            EXPECT_TRUE(pieces(refusal).empty());
            refusal->cancel();
            EXPECT_TRUE(h.kit.boxes().empty());
            EXPECT_TRUE(sent().empty());
        }
    }
}

TEST_F(CurrencyPromptTest, PromptsWithTheirCommandsAndCancels)
{
    player.currency = 0;
    post(8, nullptr);  // no data, so no currency check
    EXPECT_EQ(pieces(shownBox()).size(), 8u);
    shownBox()->sure();
    EXPECT_TRUE(h.kit.boxes().empty());

    MMDictionary* level = MMDictionary::create();
    // A price of 0 passes with a currency of 0, since the check needs only as much currency as the
    // price.
    level->setObject(MMInteger::create(0), DT_MessageEx::kPrice);
    // The argument is appended to the command, giving "BuyAttackLevelTimes 1001" in the list at
    // the end.
    level->setObject(MMString::create("1001"), DT_MessageEx::kArgument);
    post(1, level);
    EXPECT_EQ(pieces(shownBox())[1], "0");
    shownBox()->sure();
    EXPECT_TRUE(h.kit.boxes().empty()) << "an attempts prompt closes on confirm";

    MMDictionary* cooldown = MMDictionary::create();
    cooldown->setObject(MMInteger::create(5), DT_MessageEx::kPrice);
    post(7, cooldown);
    shownBox()->cancel();  // nothing sent
    // Now exactly the price of 5, so the confirm further down is accepted. The close before it has
    // to send nothing even though the player could pay.
    player.currency = 5;
    post(7, cooldown);
    shownBox()->close();
    post(7, cooldown);
    shownBox()->sure();
    // The login and three confirmed prompts. Comparing the whole list in order also shows that the
    // cancel and the close sent nothing.
    ASSERT_TRUE(h.server.waitForCommands(4));
    EXPECT_EQ(sent(), (std::vector<std::string>{"-1 BuyLiudaoReviveTime", "-1 BuyAttackLevelTimes 1001",
                                                "-1 CoolDownSweepLevel"}));
}

TEST_F(CurrencyPromptTest, ALatePromptReplacesAnOpenOneAndAGoneCentreShowsNothing)
{
    MMDictionary* cooldown = MMDictionary::create();
    cooldown->setObject(MMInteger::create(5), DT_MessageEx::kPrice);
    post(7, cooldown);
    MessageBoxEx* first = shownBox();
    // Posted while the first box is still open: the centre keeps one box and one pending prompt,
    // both now of the later kind.
    post(5, nullptr);
    ASSERT_EQ(h.kit.boxes().size(), 1u);
    EXPECT_NE(shownBox(), first);
    EXPECT_EQ(center->getPendingPrompt()->getType(), 5);
    shownBox()->cancel();
    EXPECT_EQ(center->getPendingPrompt(), nullptr);

    center->release();
    // Keeps TearDown from releasing the centre a second time.
    center = nullptr;
    h.kit.frame();  // the autorelease pool lets go of it too
    MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyStamina");
    EXPECT_TRUE(h.kit.boxes().empty());
}

namespace {

// The prompts as start-up wires them: the player model fills the player's
// values; only the price list stays the fixture's.
class PlayerPromptTest : public CurrencyPromptTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it installs the fixture's sources, and registering
        // the player model afterwards replaces those that read the player's values.
        CurrencyPromptTest::SetUp();
        // Written before initVIP so that the table is there to load. The buyStaminaLimit column
        // gives 1, 2, 4 and 6 purchases a day for VIP 0 to 3.
        h.files.writeResource("config/XVip.csv",
                              "id,level,exp,buyStaminaLimit,trainHorseLimit,description,vipAwardID,dailyArenaPoint\n"
                              "1,0,0,1,0,VIP0,0,0\n2,1,100,2,0,VIP1,0,0\n"
                              "3,2,300,4,0,VIP2,0,0\n4,3,900,6,0,VIP3,0,0\n");
        registerPlayerModelFeature();
        PersonManager::shareManager()->initVIP(nullptr, nullptr);
        me = new Person();
        PersonManager::shareManager()->setMe(me);
        // The manager keeps the player from here on; me is a borrowed pointer that the tests use
        // to change its fields.
        me->release();
    }
    void TearDown() override
    {
        // The centre and the sources go first, while the player model they read is still in place.
        CurrencyPromptTest::TearDown();
        playermodel::resetPlayerModel();
        MainSceneHooks::reset();
        GameManager::clearStartupSlotsForTests();
    }

    Person* me = nullptr;
};

}  // namespace

TEST_F(PlayerPromptTest, PromptsReadThePlayersCountersCurrencyAndVipLimits)
{
    me->vip = "2";
    me->dollar = "45";
    me->buyStaminaTime = "1";
    me->buyQiTime = "2";  // temple stamina: not sent yet
    const struct {
        const char* notice;
        const char* bought;
    } kinds[] = {{"UIBuyStamina", "1"}, {"UIBuyQi", "2"}, {"UIBuyGodStamina", "0"}};
    // Each notice replaces the box before it, so the god stamina prompt is the one left open for
    // the confirm after the loop.
    for (const auto& kind : kinds) {
        MMNotificationCenter::sharedNotificationCenter()->postNotification(kind.notice);
        ASSERT_NE(shownBox(), nullptr);
        const std::vector<std::string> rows = pieces(shownBox());
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows[6], kind.bought) << kind.notice;
        EXPECT_EQ(rows[7], WordFormat::format(word("TodayBuyLimit").c_str(), {"4"}));
        EXPECT_EQ(rows[8], "VIP3");
        EXPECT_EQ(rows[9], WordFormat::format(word("BuyCountDay").c_str(), {"6"}));
    }
    shownBox()->sure();  // 0 of 4 bought, 10 of 45 ingots
    ASSERT_TRUE(h.server.waitForCommands(2));
    EXPECT_EQ(sent(), std::vector<std::string>{"-1 BuyGodStamina"});

    // At the highest level the next level reads the highest row; the day's
    // purchases are used up.
    me->vip = "3";
    me->buyGodStaminaTime = "6";
    MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyGodStamina");
    EXPECT_EQ(pieces(shownBox())[8], "VIP4");
    EXPECT_EQ(pieces(shownBox())[9], WordFormat::format(word("BuyCountDay").c_str(), {"6"}));
    // Six of six are used up. The price, clamped to 40, is within the 45 ingots, so it is the
    // limit that refuses here (type 5).
    shownBox()->sure();
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(shownBox()->getType(), 5);
    shownBox()->cancel();

    // The third purchase's price, 40, against the player's ingots.
    me->dollar = "39";
    me->buyGodStaminaTime = "2";
    MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyGodStamina");
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(pieces(shownBox())[1], "40");
    // Two of six bought leaves the limit open, but 39 ingots do not cover 40, so the refusal is
    // the currency one (type 6).
    shownBox()->sure();
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(shownBox()->getType(), 6);
    // Only the purchase confirmed after the loop was sent; both refusals stopped before the
    // server.
    EXPECT_EQ(sent().size(), 1u);
}
