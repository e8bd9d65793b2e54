/*
 * Drives the shared audio engine from a component record. serialize looks at the class name:
 * background music is preloaded and started, while a sound effect is just preloaded. The file path
 * and loop flag kept here describe what was last set; sound is started and stopped in the engine,
 * which is not owned by the component.
 */
#include "extensions/MarmotStudio/Components/MMComAudio.h"

#include "MarmotAudio/SimpleAudioEngine.h"
#include "extensions/MarmotStudio/Components/ComponentRecord.h"

namespace marmot {
namespace extension {

ObjectFactory::TInfo MMComAudio::Type("MMComAudio", &MMComAudio::createInstance);

namespace {
// Binary audio records.
const int kFileDataPosition = 4;
const int kLoopPosition = 5;

MarmotAudio::SimpleAudioEngine* engine()
{
    return MarmotAudio::SimpleAudioEngine::sharedEngine();
}
}  // namespace

MMComAudio::MMComAudio() : m_bLoop(false)
{
    m_strName = "MMComAudio";
}

MMComAudio::~MMComAudio() {}

MMObject* MMComAudio::createInstance()
{
    return create();
}

MMComAudio* MMComAudio::create()
{
    MMComAudio* ret = new MMComAudio();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

bool MMComAudio::init()
{
    return true;
}

void MMComAudio::onEnter() {}

void MMComAudio::onExit()
{
    // These act on the shared engine, so they also reach sounds started there by other code.
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool MMComAudio::isEnabled() const
{
    return m_bEnabled;
}

void MMComAudio::setEnabled(bool b)
{
    m_bEnabled = b;
}

bool MMComAudio::serialize(void* r)
{
    ComponentRecord record;
    if (!record.read(r, kFileDataPosition, false)) return false;
    if (!record.hasPath || record.resourceType != 0) return false;
    const bool loop = record.intAt("loop", kLoopPosition, 0) != 0;
    record.nameComponent(this);
    // A path can be present yet empty, so the text as written is tested, not the resolved one. The
    // component has already been named by then.
    if (record.rawPath.empty()) return false;
    const char* path = record.path.c_str();
    if (record.className == "MMBackgroundAudio") {
        preloadBackgroundMusic(path);
        // Must follow the preload, which resets the flag to false; in the opposite order isLoop
        // would report false for looping music.
        setLoop(loop);
        playBackgroundMusic(path, loop);
        return true;
    }
    if (record.className == "MMComAudio") {
        preloadEffect(path);
        return true;
    }
    return false;
}

void MMComAudio::preloadBackgroundMusic(const char* pszFilePath)
{
    engine()->preloadBackgroundMusic(pszFilePath);
    setFile(pszFilePath);
    setLoop(false);
}

void MMComAudio::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    // Leaves the stored path and loop flag alone, so a direct caller sets them separately if
    // getFile and isLoop should match.
    engine()->playBackgroundMusic(pszFilePath, bLoop);
}

void MMComAudio::stopBackgroundMusic(bool bReleaseData)
{
    engine()->stopBackgroundMusic(bReleaseData);
}

void MMComAudio::preloadEffect(const char* pszFilePath)
{
    engine()->preloadEffect(pszFilePath);
    setFile(pszFilePath);
    setLoop(false);
}

void MMComAudio::stopAllEffects()
{
    engine()->stopAllEffects();
}

void MMComAudio::setFile(const char* pszFilePath)
{
    // A null path is stored as empty text, because building a std::string from null is undefined.
    m_strFilePath = pszFilePath ? pszFilePath : "";
}

void MMComAudio::setLoop(bool bLoop)
{
    m_bLoop = bLoop;
}

}  // namespace extension
}  // namespace marmot
