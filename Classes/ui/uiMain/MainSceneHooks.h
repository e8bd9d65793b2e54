#ifndef CLASSES_UI_UIMAIN_MAINSCENEHOOKS_H
#define CLASSES_UI_UIMAIN_MAINSCENEHOOKS_H

#include <functional>
#include <string>

namespace marmot {
class MMNode;
class MMObject;
namespace extension {
class MMNodeLoader;
}
}  // namespace marmot

// What the main scene (UIMain) and the panel host (HelpPage) ask of screens,
// models and services that their own features build. Each feature fills its
// hooks at start-up (registerGameFeatures); an empty hook is logged once
// under its name and answers as said beside it. Main thread only.
struct MainSceneHooks {
    // ---- Login, hero creation, the download screen, announcements ----
    // The loaders of "mmb/LoginPanel" and "mmb/HeroCreatePanel",
    // autoreleased as a loader's loader() gives it; empty: the screen is
    // not shown.
    static std::function<marmot::extension::MMNodeLoader*()> loginPanelLoader;
    static std::function<marmot::extension::MMNodeLoader*()> heroCreatePanelLoader;
    // The download screen, given the two totals of "DownLoadLayerShow";
    // autoreleased, or null.
    static std::function<marmot::MMNode*(int second, int third)> makeDownloadScreen;
    // The loader of the announcement popup's root in "mmb/CommonInfo".
    static std::function<marmot::extension::MMNodeLoader*()> announcementLoader;

    // ---- Promotion overlay ----
    static std::function<void(const std::string& bundleId)> startPromotion;

    // ---- Player record ----
    // Whether a player record exists (false when empty).
    static std::function<bool()> hasPlayer;
    // A value of the player record as decimal text ("" when empty).
    enum class PlayerValue { Level, BelieverNumber, GodStamina, Merit };
    static std::function<std::string(PlayerValue which)> playerValue;
    static std::function<void(PlayerValue which, const std::string& value)> setPlayerValue;
    // Whether the player's announcement list holds any (false when empty).
    static std::function<bool()> hasAnnouncements;
    // Drops the player's chat lines.
    static std::function<void()> releaseChatMessages;
    // Adds to the player's companions a copy of a template as a kind with
    // the given id, main flag and lineup position.
    static std::function<void(const std::string& templateId, int kind, const std::string& id, bool isMain,
                              const std::string& position)>
        addCompanionCopy;
    // Adds to the player's items a copy of a template with a count.
    static std::function<void(const std::string& templateId, const std::string& count)> addItemCopy;

    // ---- New-player guide ----
    // The finished guide stage the server reported (0 when empty).
    static std::function<int()> finishGuideIndex;
    static std::function<void()> removeGuide;
    static std::function<void(bool enabled)> setGuideTouchEnable;
    static std::function<void(bool visible)> setGuideVisible;
    static std::function<void(int index)> setGuideIndex;
    static std::function<void(int step)> showGuideStep;
    // The opening comic (autoreleased) and its show type.
    static std::function<marmot::MMNode*()> createOpeningComic;
    static std::function<void(marmot::MMNode* comic, int showType)> setOpeningComicShowType;
    // The guided announcement of a newly opened feature (index below 0).
    static std::function<void(int index)> addNewGuide;

    // ---- Campaign ----
    // Makes the campaign fetch its level data on next use.
    static std::function<void()> setFirstGetLevelData;

    // ---- Battle replay ----
    // The battle layer for a battle result (autoreleased), given the call
    // its settlement makes when it closes; null for results it does not
    // replay.
    static std::function<marmot::MMNode*(marmot::MMObject* result,
                                         std::function<void(marmot::MMObject* choice)> onClose)>
        makeBattleLayer;

    // ---- Temple ----
    static std::function<void(const std::string& index)> setTempleTaskIndex;
    // The temple screen filled from the wire message "CurrentTempleTask"
    // (autoreleased), its mount capture already shown; null when empty.
    static std::function<marmot::MMNode*(marmot::MMObject* message)> makeTempleRun;

    // ---- Menus and the effect layer ----
    // The process-wide top and bottom menus (borrowed); null when empty.
    static std::function<marmot::MMNode*()> topMenu;
    static std::function<marmot::MMNode*()> bottomMenu;
    // The panel host's effect layer, the battle-power figure's
    // (AllEffectLayer, autoreleased); null when empty.
    static std::function<marmot::MMNode*()> makeEffectLayer;

    // Logs, once per name, that a hook is empty.
    static void missing(const char* what);
    // Tests: empties every hook and forgets what was logged.
    static void reset();
};

#endif
