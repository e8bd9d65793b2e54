#ifndef CLASSES_MAIN_MANAGER_SOUNDPATHS_H
#define CLASSES_MAIN_MANAGER_SOUNDPATHS_H

#include <array>
#include <string>

// The sound tables: screens name music, interface sounds and battle hits by
// number, and only MediaManager turns a number into a file below the root.
namespace CFG {

inline const std::string THE_ROOT_PATH = "music/music_temporary/";
inline const std::string fight_path = "fight/single/";
inline const std::string full_path = THE_ROOT_PATH + fight_path;

// Background music; 1 to 3 name the same file.
inline const std::array<std::string, 4> BGMusicPath = {
    THE_ROOT_PATH + "bg/default.mp3",
    THE_ROOT_PATH + "bg/pvee.mp3",
    THE_ROOT_PATH + "bg/pvee.mp3",
    THE_ROOT_PATH + "bg/pvee.mp3",
};

// Interface and battle-result sounds.
inline const std::array<std::string, 22> UIEffct = {
    THE_ROOT_PATH + "ui/gacha_turn.mp3",
    THE_ROOT_PATH + "fight/fight_win.mp3",
    THE_ROOT_PATH + "fight/fight_fail.mp3",
    THE_ROOT_PATH + "fight/fight_begin.mp3",
    THE_ROOT_PATH + "fight/fight_end_win.mp3",
    THE_ROOT_PATH + "fight/fight_end_fail.mp3",
    THE_ROOT_PATH + "ui/evolution.mp3",
    THE_ROOT_PATH + "ui/se_scoutrush_lose.mp3",
    THE_ROOT_PATH + "ui/get_result_r.mp3",
    THE_ROOT_PATH + "ui/get_result_ssr.mp3",
    THE_ROOT_PATH + "ui/upgrade_greatsuccess.mp3",
    THE_ROOT_PATH + "ui/get_result_sr.mp3",
    THE_ROOT_PATH + "templeRun/se_fevnir_env.mp3",
    THE_ROOT_PATH + "templeRun/guard_ef.mp3",
    THE_ROOT_PATH + "templeRun/se_fevnir_dragonhit.mp3",
    THE_ROOT_PATH + "templeRun/temple_pingan.mp3",
    THE_ROOT_PATH + "templeRun/resurrection.mp3",
    THE_ROOT_PATH + "templeRun/regen.mp3",
    THE_ROOT_PATH + "templeRun/revival.mp3",
    THE_ROOT_PATH + "templeRun/chain_plus.mp3",
    THE_ROOT_PATH + "templeRun/se_loginbonus.mp3",
    THE_ROOT_PATH + "templeRun/devote_shield.mp3",
};

// Battle hits, four rows (fire, poison, thunder, plain) of four columns;
// entry (row r, column c) is element 4 * r + c.
inline const std::array<std::string, 16> fightEffect = {
    full_path + "huo_0.mp3", full_path + "huo_1.mp3", full_path + "huo_2.mp3", full_path + "huo_3.mp3",
    full_path + "du_0.mp3", full_path + "du_1.mp3", full_path + "du_2.mp3", full_path + "du_3.mp3",
    full_path + "lei_0.mp3", full_path + "lei_1.mp3", full_path + "lei_2.mp3", full_path + "lei_3.mp3",
    full_path + "normal_beat.mp3", full_path + "normal_beat.mp3", full_path + "normal_beat.mp3",
    full_path + "normal_beat.mp3",
};

}  // namespace CFG

#endif
