#ifndef CLASSES_MAIN_MANAGER_MEDIAMANAGER_H
#define CLASSES_MAIN_MANAGER_MEDIAMANAGER_H

#include <string>
#include <vector>

// The game's one entry to background music and sound effects. Screens pass
// numbers of the tables in SoundPaths.h; the manager keeps the player's two
// switches (user defaults "musicCtrl" and "effectCtrl") and hands the files
// to the audio engine. A number outside its table is refused with a log line.
// Main thread only.
class MediaManager {
public:
    // Made on the first call (reads both switches, preloads music 0 and 1).
    static MediaManager* shareManager();
    // Tests: forgets the instance; the next shareManager() reads the
    // switches again.
    static void resetForTests();

    void preloadMusic(int n);
    // Plays music n looped, replacing what plays, when the music switch is on.
    void playMuiscWithType(int n);
    // Plays effect n once; 0 when the effect switch is off. Keep the id to
    // stop a long effect.
    unsigned int playVoiceWithType(int n);
    // Plays a battle hit once when the effect switch is on.
    void fightMusicEffect_play(int row, int column);
    void stopEffect(unsigned int id);
    void stopAllVoice();
    // Unloads effect n, whatever the switches say.
    void removeVoiceWithType(int n);
    // Unloads the battle hits played so far when the effect switch is on.
    void fightMusicAllUnload();
    // Flip a switch, store it and answer its new state.
    bool musicCtrl();
    bool effectCtrl();
    // Shuts the audio engine down when both switches are off; the next call
    // that needs it starts it again.
    void try_destroy();
    // Brings the default music back after a battle.
    void mandatory_release();
    bool getBackgroundMuiscCanBePlay() const { return m_music; }
    bool getTouchMuiscEfficCanBePlay() const { return m_effects; }

    // What has been handed over so far, for tests and the start-up report.
    const std::vector<int>& preloadedMusic() const { return m_preloadedMusic; }
    const std::vector<int>& loadedEffects() const { return m_loadedEffects; }
    const std::vector<std::string>& loadedFightEffects() const { return m_loadedFightEffects; }

private:
    MediaManager();

    bool m_music = false;
    bool m_effects = false;
    std::vector<int> m_preloadedMusic;
    // Effects and battle hits played, so that the unload calls release them.
    std::vector<int> m_loadedEffects;
    std::vector<std::string> m_loadedFightEffects;
};

#endif
