/*
 * Gives the main scene's hooks their storage and the two helpers that work across them. A feature
 * assigns a callable to a hook, and the scene code calls through it without including that
 * feature's classes. A hook starts empty, and calling an empty std::function throws
 * std::bad_function_call, so a caller tests the hook first and reports an empty one through
 * missing(). The names already reported are shared between missing() and reset().
 */
#include "Classes/ui/uiMain/MainSceneHooks.h"

#include <set>

#include "marmot/platform/MMCommon.h"

// These are constructed before main, in no fixed order relative to other source files, so a hook
// must not be filled from another file's static initialiser.
std::function<marmot::extension::MMNodeLoader*()> MainSceneHooks::loginPanelLoader;
std::function<marmot::extension::MMNodeLoader*()> MainSceneHooks::heroCreatePanelLoader;
std::function<marmot::MMNode*(int second, int third)> MainSceneHooks::makeDownloadScreen;
std::function<marmot::extension::MMNodeLoader*()> MainSceneHooks::announcementLoader;
std::function<void(const std::string& bundleId)> MainSceneHooks::startPromotion;
std::function<bool()> MainSceneHooks::hasPlayer;
std::function<std::string(MainSceneHooks::PlayerValue which)> MainSceneHooks::playerValue;
std::function<void(MainSceneHooks::PlayerValue which, const std::string& value)> MainSceneHooks::setPlayerValue;
std::function<bool()> MainSceneHooks::hasAnnouncements;
std::function<void()> MainSceneHooks::releaseChatMessages;
std::function<void(const std::string& templateId, int kind, const std::string& id, bool isMain,
                   const std::string& position)>
    MainSceneHooks::addCompanionCopy;
std::function<void(const std::string& templateId, const std::string& count)> MainSceneHooks::addItemCopy;
std::function<int()> MainSceneHooks::finishGuideIndex;
std::function<void()> MainSceneHooks::removeGuide;
std::function<void(bool enabled)> MainSceneHooks::setGuideTouchEnable;
std::function<void(bool visible)> MainSceneHooks::setGuideVisible;
std::function<void(int index)> MainSceneHooks::setGuideIndex;
std::function<void(int step)> MainSceneHooks::showGuideStep;
std::function<marmot::MMNode*()> MainSceneHooks::createOpeningComic;
std::function<void(marmot::MMNode* comic, int showType)> MainSceneHooks::setOpeningComicShowType;
std::function<void(int index)> MainSceneHooks::addNewGuide;
std::function<void()> MainSceneHooks::setFirstGetLevelData;
// The closing call is passed by value, so the layer can keep it after the caller's own copy is
// gone.
std::function<marmot::MMNode*(marmot::MMObject* result, std::function<void(marmot::MMObject* choice)> onClose)>
    MainSceneHooks::makeBattleLayer;
std::function<void(const std::string& index)> MainSceneHooks::setTempleTaskIndex;
std::function<marmot::MMNode*(marmot::MMObject* message)> MainSceneHooks::makeTempleRun;
std::function<marmot::MMNode*()> MainSceneHooks::topMenu;
std::function<marmot::MMNode*()> MainSceneHooks::bottomMenu;
std::function<marmot::MMNode*()> MainSceneHooks::makeEffectLayer;

namespace {

std::set<std::string>& logged()
{
    // Built on first use, so the set is ready however early missing() is called.
    static std::set<std::string> names;
    return names;
}

}  // namespace

void MainSceneHooks::missing(const char* what)
{
    // insert() reports true in second just for a new name: "topMenu" passed twice logs one line.
    // The pointer must not be null, since it becomes a std::string.
    if (logged().insert(what).second) marmot::MMLog("%s is not built", what);
}

void MainSceneHooks::reset()
{
    // Assigning nullptr also destroys the stored callable with whatever it captured. A hook added
    // above needs its own line here, or it leaks from one test into the next.
    loginPanelLoader = nullptr;
    heroCreatePanelLoader = nullptr;
    makeDownloadScreen = nullptr;
    announcementLoader = nullptr;
    startPromotion = nullptr;
    hasPlayer = nullptr;
    playerValue = nullptr;
    setPlayerValue = nullptr;
    hasAnnouncements = nullptr;
    releaseChatMessages = nullptr;
    addCompanionCopy = nullptr;
    addItemCopy = nullptr;
    finishGuideIndex = nullptr;
    removeGuide = nullptr;
    setGuideTouchEnable = nullptr;
    setGuideVisible = nullptr;
    setGuideIndex = nullptr;
    showGuideStep = nullptr;
    createOpeningComic = nullptr;
    setOpeningComicShowType = nullptr;
    addNewGuide = nullptr;
    setFirstGetLevelData = nullptr;
    makeBattleLayer = nullptr;
    setTempleTaskIndex = nullptr;
    makeTempleRun = nullptr;
    topMenu = nullptr;
    bottomMenu = nullptr;
    makeEffectLayer = nullptr;
    // With the names forgotten, a hook that is still empty is logged again.
    logged().clear();
}
