// Feeds arbitrary bytes to the sound readers as a file of the bundle: the
// first byte picks its extension (none and ".wav" go to the WAV reader, the
// others through the converting reader), the rest is the file. Each way the
// engine reads a sound reads it: decoded whole for an effect (the engine's
// own checks of lengths and sizes, then the buffer handed to OpenAL), and
// streamed a slice at a time as music. What a decoder hands on holds whole
// sample frames of the format it names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "MarmotAudio/CDOpenALSupport.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "MarmotAudio/platform/AudioPlayer.h"

using namespace MarmotAudio;

namespace {

const char* const kExtensions[] = {"", ".wav", ".WAV", ".ogg", ".mp3", ".flac", ".aiff", ".caf"};

int frameBytes(int format)
{
    switch (format) {
    case kCDFormatMono8: return 1;
    case kCDFormatMono16:
    case kCDFormatStereo8: return 2;
    case kCDFormatStereo16: return 4;
    default: return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    marmot::fuzz::scratchTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string name = std::string("sound") + kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)];
    const std::string path =
        marmot::fuzz::writeResource(name, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    int bytes = 0;
    int format = 0;
    int rate = 0;
    CDAudioData decoded = CDGetOpenALAudioData(path, &bytes, &format, &rate);
    if (decoded) {
        const int frame = frameBytes(format);
        if (bytes <= 0 || frame == 0 || bytes % frame != 0 || rate <= 0) std::abort();
    }

    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    engine->preloadEffect(name.c_str());
    engine->stopEffect(engine->playEffect(name.c_str()));
    engine->unloadEffect(name.c_str());

    std::string error;
    std::unique_ptr<platform::AudioPlayer> music = platform::AudioPlayer::create(path, &error);
    if (music) {
        music->setNumberOfLoops(1);
        music->play();
        for (int i = 0; i < 3; ++i) music->update();
        music->setCurrentTime(music->duration() / 2);
        music->currentTime();
        music->stop();
    }
    return 0;
}
