/*
 * Turns table numbers into file names and passes them to the audio engine, subject to the player's
 * two switches. Play calls test the switch first, then the number, and note what they handed over
 * so that the unload calls can find it again. Music and interface effects go through the file
 * utilities' name lookup, while battle hits go to the engine by their table path. Flipping a
 * switch stores it at once and shuts the engine down when both are off.
 */
#include "Classes/main/manager/MediaManager.h"

#include <algorithm>

#include "Classes/main/manager/SoundPaths.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/user_default/MMUserDefault.h"

using MarmotAudio::SimpleAudioEngine;

namespace {

MediaManager* s_manager = nullptr;

// N is taken from the table passed in, so a longer or shorter table needs no change here. The text
// in what serves the log line alone.
template <size_t N>
bool inTable(const std::array<std::string, N>& table, int n, const char* what)
{
    if (n >= 0 && static_cast<size_t>(n) < N) return true;
    marmot::MMLog("MediaManager: no %s number %d", what, n);
    return false;
}

// The stored name of a table entry (through the name map).
std::string resolved(const std::string& path)
{
    return marmot::MMFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str(), true);
}

}  // namespace

MediaManager* MediaManager::shareManager()
{
    if (s_manager == nullptr) s_manager = new MediaManager();
    return s_manager;
}

void MediaManager::resetForTests()
{
    delete s_manager;
    s_manager = nullptr;
}

// The two preloads run whatever the switches say, since preloadMusic does not look at them.
MediaManager::MediaManager()
{
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    m_music = defaults->getBoolForKey("musicCtrl");
    m_effects = defaults->getBoolForKey("effectCtrl");
    preloadMusic(0);
    preloadMusic(1);
}

void MediaManager::preloadMusic(int n)
{
    if (!inTable(CFG::BGMusicPath, n, "music")) return;
    // A number already handed over is not preloaded twice.
    if (std::find(m_preloadedMusic.begin(), m_preloadedMusic.end(), n) != m_preloadedMusic.end()) return;
    SimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(resolved(CFG::BGMusicPath[n]).c_str());
    m_preloadedMusic.push_back(n);
}

void MediaManager::playMuiscWithType(int n)
{
    // The switch is tested first, so with music off even a number outside the table passes without
    // a log line.
    if (!m_music || !inTable(CFG::BGMusicPath, n, "music")) return;
    SimpleAudioEngine::sharedEngine()->playBackgroundMusic(resolved(CFG::BGMusicPath[n]).c_str(), true);
}

unsigned int MediaManager::playVoiceWithType(int n)
{
    // A number outside the table also gives 0, the same answer as a switch that is off.
    if (!m_effects || !inTable(CFG::UIEffct, n, "effect")) return 0;
    const unsigned int id = SimpleAudioEngine::sharedEngine()->playEffect(resolved(CFG::UIEffct[n]).c_str(), false);
    // Keeps each number once, however often the effect plays.
    if (std::find(m_loadedEffects.begin(), m_loadedEffects.end(), n) == m_loadedEffects.end())
        m_loadedEffects.push_back(n);
    return id;
}

void MediaManager::fightMusicEffect_play(int row, int column)
{
    if (!m_effects) return;
    // Both bounds are tested before the index is formed: row 0, column 4 would otherwise quietly
    // name the entry of row 1, column 0. Row 2, column 3 gives 4 * 2 + 3 = 11.
    if (row < 0 || row > 3 || column < 0 || column > 3) {
        marmot::MMLog("MediaManager: no battle hit at row %d, column %d", row, column);
        return;
    }
    // Handed over as it stands: the audio engine resolves it.
    const std::string& path = CFG::fightEffect[static_cast<size_t>(4 * row + column)];
    SimpleAudioEngine::sharedEngine()->playEffect(path.c_str(), false);
    // Compares paths, not cells, so two cells sharing a file are unloaded once.
    if (std::find(m_loadedFightEffects.begin(), m_loadedFightEffects.end(), path) == m_loadedFightEffects.end())
        m_loadedFightEffects.push_back(path);
}

void MediaManager::stopEffect(unsigned int id)
{
    SimpleAudioEngine::sharedEngine()->stopEffect(id);
}

void MediaManager::stopAllVoice()
{
    SimpleAudioEngine::sharedEngine()->stopAllEffects();
}

void MediaManager::removeVoiceWithType(int n)
{
    if (!inTable(CFG::UIEffct, n, "effect")) return;
    // Unloading uses the same resolved name that playVoiceWithType played.
    SimpleAudioEngine::sharedEngine()->unloadEffect(resolved(CFG::UIEffct[n]).c_str());
    auto it = std::find(m_loadedEffects.begin(), m_loadedEffects.end(), n);
    if (it != m_loadedEffects.end()) m_loadedEffects.erase(it);
}

void MediaManager::fightMusicAllUnload()
{
    // With effects off the list is kept, so a later call with the switch on still unloads those
    // files.
    if (!m_effects) return;
    for (const std::string& path : m_loadedFightEffects) SimpleAudioEngine::sharedEngine()->unloadEffect(path.c_str());
    m_loadedFightEffects.clear();
}

bool MediaManager::musicCtrl()
{
    m_music = !m_music;
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    defaults->setBoolForKey("musicCtrl", m_music);
    defaults->flush();
    // Switching on starts music 0, not the piece that played before. Switching off stops the music
    // even when effects stay on and the engine keeps running.
    if (m_music)
        playMuiscWithType(0);
    else
        SimpleAudioEngine::sharedEngine()->stopBackgroundMusic();
    try_destroy();
    return m_music;
}

bool MediaManager::effectCtrl()
{
    // Touches no playback itself; the new state counts from the next play call.
    m_effects = !m_effects;
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    defaults->setBoolForKey("effectCtrl", m_effects);
    defaults->flush();
    try_destroy();
    return m_effects;
}

void MediaManager::try_destroy()
{
    // Both flips end here, so the engine shuts down with whichever switch goes off second.
    if (m_music || m_effects) return;
    SimpleAudioEngine::sharedEngine();
    SimpleAudioEngine::end();
}

void MediaManager::mandatory_release()
{
    // Goes through the normal play call, so nothing starts while the music switch is off.
    playMuiscWithType(0);
}
