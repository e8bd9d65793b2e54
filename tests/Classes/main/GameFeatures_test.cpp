// The assembled client: after start-up's own registration (the lower layer's
// hooks, then every feature's registerXFeature) each seam through which a
// screen, a popup request or a reply reaches another feature has its builder.
// A feature that builds its class but forgets to file it leaves a tap that
// opens nothing and only a log line saying so; a test that files its own
// builder cannot see that, so this one files nothing itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AppChannelHooks.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so callers have to notice an
// empty result themselves.
std::string readSource(const std::string& relative)
{
    std::ifstream in(fs::path(marmot::test::sourceDir()) / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hooks a seam's header declares: its static std::function members and
// its static pointers.
std::set<std::string> declaredHooks(const std::string& header)
{
    // The text and both patterns need names of their own: the regex iterators point into them and
    // would dangle on temporaries.
    const std::string text = readSource(header);
    std::set<std::string> names;
    // The lazy [\s\S]*? may cross line breaks, so a signature spread over several lines still
    // matches. From "static std::function<void(int)> openRanking;" the capture is "openRanking".
    const std::regex function(R"re(static\s+std::function<[\s\S]*?>\s+(\w+);)re");
    // The name must be followed directly by a semicolon, which keeps static functions returning a
    // pointer out. The type is a plain word, so a pointer to a namespace-qualified type would not
    // be found.
    const std::regex pointer(R"re(static\s+\w+\*\s+(\w+);)re");
    for (const std::regex* pattern : {&function, &pointer}) {
        for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

// Pairs a header, given relative to the source root, with a snapshot of its hooks. The keys must
// be spelled exactly as in the header, since they are compared with names taken from its text.
struct Seam {
    const char* header;
    std::map<std::string, bool> filled;  // hook name -> filled after start-up
};

// Every seam, hook by hook, as start-up leaves it. A hook a header adds
// without a line here fails the test, so a new seam is looked at too.
std::vector<Seam> seams()
{
    using M = MainSceneHooks;
    using L = LineupHooks;
    using A = AppChannelHooks;
    using C = CharacterHooks;
    using T = TempleRunHooks;
    // Each value is worked out when this function runs, so calling it before the registrations
    // would record empty hooks. A std::function converts to false while it holds no target.
    return {
        {"Classes/ui/uiMain/MainSceneHooks.h",
         {{"loginPanelLoader", bool(M::loginPanelLoader)},
          {"heroCreatePanelLoader", bool(M::heroCreatePanelLoader)},
          {"makeDownloadScreen", bool(M::makeDownloadScreen)},
          {"announcementLoader", bool(M::announcementLoader)},
          {"startPromotion", bool(M::startPromotion)},
          {"hasPlayer", bool(M::hasPlayer)},
          {"playerValue", bool(M::playerValue)},
          {"setPlayerValue", bool(M::setPlayerValue)},
          {"hasAnnouncements", bool(M::hasAnnouncements)},
          {"releaseChatMessages", bool(M::releaseChatMessages)},
          {"addCompanionCopy", bool(M::addCompanionCopy)},
          {"addItemCopy", bool(M::addItemCopy)},
          {"finishGuideIndex", bool(M::finishGuideIndex)},
          {"removeGuide", bool(M::removeGuide)},
          {"setGuideTouchEnable", bool(M::setGuideTouchEnable)},
          {"setGuideVisible", bool(M::setGuideVisible)},
          {"setGuideIndex", bool(M::setGuideIndex)},
          {"showGuideStep", bool(M::showGuideStep)},
          {"createOpeningComic", bool(M::createOpeningComic)},
          {"setOpeningComicShowType", bool(M::setOpeningComicShowType)},
          {"addNewGuide", bool(M::addNewGuide)},
          {"setFirstGetLevelData", bool(M::setFirstGetLevelData)},
          {"makeBattleLayer", bool(M::makeBattleLayer)},
          {"setTempleTaskIndex", bool(M::setTempleTaskIndex)},
          {"makeTempleRun", bool(M::makeTempleRun)},
          {"topMenu", bool(M::topMenu)},
          {"bottomMenu", bool(M::bottomMenu)},
          {"makeEffectLayer", bool(M::makeEffectLayer)}}},
        {"Classes/ui/panel/character/LineupHooks.h",
         {{"equipInfo", bool(L::equipInfo)},
          {"magicInfo", bool(L::magicInfo)},
          {"horseInfo", bool(L::horseInfo)},
          {"horseTalentInfo", bool(L::horseTalentInfo)},
          {"viewedCompanionInfo", bool(L::viewedCompanionInfo)},
          {"chooseEquip", bool(L::chooseEquip)},
          {"chooseMagic", bool(L::chooseMagic)},
          {"chooseMount", bool(L::chooseMount)},
          {"makeEquipChoice", bool(L::makeEquipChoice)}}},
        {"Classes/ui/GameLogin/LoginHooks.h",
         {{"setDealWithFinishGuideStep", bool(LoginHooks::setDealWithFinishGuideStep)},
          {"enterPromotion", bool(LoginHooks::enterPromotion)},
          {"showAlertView", bool(LoginHooks::showAlertView)}}},
        {"Classes/ui/panel/shenmiao/TempleRunHooks.h",
         {{"openRanking", bool(T::openRanking)},
          {"openProtectors", bool(T::openProtectors)},
          {"makeGhostOverlay", bool(T::makeGhostOverlay)},
          {"openResults", bool(T::openResults)}}},
        {"Classes/main/AppChannelHooks.h",
         {{"startService", bool(A::startService)},
          {"initGlue", bool(A::initGlue)},
          {"channelType", bool(A::channelType)},
          {"lifecycle", bool(A::lifecycle)},
          {"supportsFunction", bool(A::supportsFunction)},
          {"pausedGame", bool(A::pausedGame)},
          {"upRoleInfo", bool(A::upRoleInfo)}}},
        {"Classes/main/controller/CharacterHooks.h",
         {{"setUnOpitionStatus", bool(C::setUnOpitionStatus)},
          {"setTaskResetCount", bool(C::setTaskResetCount)},
          {"finishedGuideStage", bool(C::finishedGuideStage)},
          {"upInfoToChannel", bool(C::upInfoToChannel)},
          {"viewedTeam", C::viewedTeam != nullptr}}},
    };
}

// The label only feeds failure messages. A kind without a case ends at "?", so a newly added one
// still gives a readable failure.
const char* allInfoName(AllInfoLayer::Popup kind)
{
    switch (kind) {
    case AllInfoLayer::Popup::Horse: return "Horse (HorseInfo)";
    case AllInfoLayer::Popup::Item: return "Item (ItemInfo)";
    case AllInfoLayer::Popup::Equipe: return "Equipe (EquipInfoPanel)";
    case AllInfoLayer::Popup::Magic: return "Magic (MagicInfoPanel)";
    case AllInfoLayer::Popup::Recharge: return "Recharge (RechargeInfo)";
    case AllInfoLayer::Popup::ChangeName: return "ChangeName (BaseInfoChangeName)";
    }
    return "?";
}

// The cell types the game's code names ("CellType_BagCell"), with their
// numbers from the enumeration.
std::map<std::string, int> cellTypesNamedByCode()
{
    // Only enumerators with a number written out are collected: "CellType_BagCell = 3" would be
    // stored as that name with 3. One that relies on implicit counting would be missing here and
    // dropped further down.
    std::map<std::string, int> numbers;
    const std::string header = readSource("Classes/framework/uiControl/CellType.h");
    const std::regex entry(R"re((CellType_\w+)\s*=\s*(\d+))re");
    for (std::sregex_iterator it(header.begin(), header.end(), entry), end; it != end; ++it)
        numbers[(*it)[1]] = std::stoi((*it)[2]);
    std::map<std::string, int> named;
    const std::regex use(R"re(\bCellType_\w+)re");
    for (const auto& file : fs::recursive_directory_iterator(fs::path(marmot::test::sourceDir()) / "Classes")) {
        const std::string extension = file.path().extension().string();
        // The enumeration's own header is left out, because it names every type and would make
        // each of them look used.
        if ((extension != ".cpp" && extension != ".h") || file.path().filename() == "CellType.h") continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        // A cheap text search first, so that the regex runs only over sources that mention a cell
        // type at all.
        if (source.find("CellType_") == std::string::npos) continue;
        for (std::sregex_iterator it(source.begin(), source.end(), use), end; it != end; ++it) {
            auto found = numbers.find(it->str());
            // A name without a known number is ignored, and a name found in several files is
            // stored once because the map refuses duplicate keys. The search works on raw text, so
            // a mention in a comment counts as a use too.
            if (found != numbers.end()) named.insert(*found);
        }
    }
    return named;
}

// Puts the process into the state start-up leaves behind and takes it apart again after each test.
// The registries are static and shared with the other tests in the same program, so whatever SetUp
// fills, TearDown has to empty.
class AssembledClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must run before the registrations below, as it records which row classes were there
        // already. The upper bound is itself a valid type, hence <=.
        for (int type = 0; type <= kCellTypeLast; ++type) rowsBefore[type] = MMTableViewLayer::hasRowClass(type);
        GameManager::installLowerLayerHooks();
        registerGameFeatures();
    }
    void TearDown() override
    {
        for (const auto& row : rowsBefore)
            if (!row.second) MMTableViewLayer::unregisterRowLoader(row.first);
        // Without these resets a later test would find real feature builders in hooks it expects
        // to be empty.
        MainSceneHooks::reset();
        LineupHooks::reset();
        LoginHooks::reset();
        TempleRunHooks::reset();
        AppChannelHooks::reset();
        CharacterHooks::reset();
        HelpPage::clearRegistrationsForTests();
        AllInfoLayer::clearPopups();
        GameManager::clearStartupSlotsForTests();
        MMPanel::resetHooksForTests();
        UIHelper::resetForTests();
    }

    // Cell type to "had a row class before SetUp"; TearDown uses it to decide what to unregister.
    std::map<int, bool> rowsBefore;
};

}  // namespace

TEST_F(AssembledClient, EveryPopupKindTheContainerAndTheHostOpenHasItsBuilder)
{
    // Walks the kinds by number, so it relies on the enumeration running from 0 to kLastPopup
    // without gaps. A kind added after kLastPopup without moving that constant would not be
    // checked.
    for (int i = 0; i <= static_cast<int>(AllInfoLayer::kLastPopup); ++i) {
        const auto kind = static_cast<AllInfoLayer::Popup>(i);
        EXPECT_TRUE(AllInfoLayer::hasPopup(kind)) << "the popup container has no builder for " << allInfoName(kind);
    }
    for (int i = 0; i <= static_cast<int>(HelpPage::kLastPopup); ++i) {
        EXPECT_TRUE(HelpPage::hasPopupBuilder(static_cast<HelpPage::Popup>(i)))
            << "the panel host has no builder for its popup kind " << i;
    }
    EXPECT_TRUE(HelpPage::hasRevealEffects()) << "the reveal of a new companion or mount plays no effect";
}

TEST_F(AssembledClient, EveryPanelTypeTheHostCanBeAskedForHasItsBuilder)
{
    // Types that name no panel the host opens: the settings are a popup, the
    // ranked event's record pages are popups of its own screens.
    const std::set<int> noPanel = {PanelType_Setting, PanelType_XIANWANG_HISDOC, PanelType_XIANWANG_LASTDOC,
                                   PanelType_XIANWANG_FIGHTMESS, PanelType_XIANWANG_PLAYERINFO};
    // Here the bound is a count, so the loop stops before it, unlike the "last" constants used for
    // popups and cells. A new panel type must get a builder or be put into noPanel with a reason.
    for (int type = 0; type < kPanelTypeCount; ++type) {
        if (noPanel.count(type)) continue;
        EXPECT_TRUE(HelpPage::hasPanelBuilder(type)) << "no panel is built for " << PanelName[type];
    }
}

TEST_F(AssembledClient, EveryCellTypeTheCodeNamesHasItsRowClass)
{
    const std::map<std::string, int> named = cellTypesNamedByCode();
    // Stops the test when the scan finds nothing, for instance because the header's layout no
    // longer fits the pattern. The loop below would otherwise pass without checking a single type.
    ASSERT_FALSE(named.empty());
    for (const auto& type : named) {
        EXPECT_TRUE(MMTableViewLayer::hasRowClass(type.second))
            << type.first << " (" << type.second << ") shows an empty list: no row class is registered";
    }
}

TEST_F(AssembledClient, EveryHookOfTheSeamsIsFilled)
{
    for (const Seam& seam : seams()) {
        // Going by the header's names and not by the table's is what exposes a hook that was added
        // to the header but not listed in seams().
        for (const std::string& name : declaredHooks(seam.header)) {
            auto found = seam.filled.find(name);
            if (found == seam.filled.end()) {
                ADD_FAILURE() << seam.header << " declares the hook " << name << ", which this test does not look at";
                // There is no entry to look at, so the line below must not be reached with the end
                // iterator.
                continue;
            }
            EXPECT_TRUE(found->second) << seam.header << ": " << name << " is empty after start-up";
        }
        // Catches the opposite case: an entry whose hook has left the header, or a header that
        // could not be read. With 9 entries in the table and 8 names in the header, the loop above
        // passes and only this comparison fails.
        EXPECT_EQ(seam.filled.size(), declaredHooks(seam.header).size()) << seam.header;
    }
    // The expected names come from the manager's own slot lists, so a slot added there is checked
    // here without touching this test.
    for (const GameManager::ConfigSlot& slot : GameManager::configSlots())
        EXPECT_TRUE(GameManager::hasConfigLoader(slot.loader)) << "no table loader " << slot.loader;
    for (const char* controller : GameManager::controllerSlots())
        EXPECT_TRUE(GameManager::hasControllerFactory(controller)) << "no controller " << controller;
    EXPECT_TRUE(GameManager::scheduleDailyReminders) << "the daily reminders are never scheduled";
}

TEST_F(AssembledClient, NoReplyNameLandsInAControllersNoHandlerPath)
{
    // Asks by index, so each subscription is judged on its own and a failure gives the reply's
    // name. EXPECT lets one run report every gap at once.
    for (int i = 0; i < CharacterController::subscriptionCount(); ++i) {
        EXPECT_TRUE(CharacterController::subscriptionHandled(i))
            << "CharacterController: no handler for " << CharacterController::subscriptionName(i);
    }
    for (int i = 0; i < ItemController::subscriptionCount(); ++i) {
        EXPECT_TRUE(ItemController::subscriptionHandled(i))
            << "ItemController: no handler for " << ItemController::subscriptionName(i);
    }
}
