#pragma once

#include <functional>

class ViewedTeamStore;

// What the character controller hands to subsystems that are built beside
// it: each owner installs its hook at start-up; until then a hook logs (or,
// for the channel report, answers as a build without a channel sign-in
// service). Tests install doubles. Main thread only.
struct CharacterHooks {
    // Remind dots: the server's flag word of unopened features.
    static std::function<void(int flags)> setUnOpitionStatus;
    // Campaign: how many times level attacks were bought back today (by
    // default into TaskManager).
    static std::function<void(int count)> setTaskResetCount;
    // New-player guide: the stage the server says the guide finished; the
    // guide takes it only while it waits for it.
    static std::function<void(int stage)> finishedGuideStage;
    // Channel sign-in: reports the role (2 newly created, 0 entering); true
    // when reported or when no channel sign-in service is in use.
    static std::function<bool(int kind)> upInfoToChannel;
    // The viewed-player store of another player's lineup; not owned.
    static ViewedTeamStore* viewedTeam;

    // Puts the defaults back.
    static void reset();
};
