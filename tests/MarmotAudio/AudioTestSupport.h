#pragma once
// Fixture writers and loopback helpers shared by the audio tests.

#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MarmotAudio/CDSoundEngine.h"

namespace audiotest {

// A folder under /tmp removed with its files when the test ends.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/marmot_audio_XXXXXX";
        char* made = mkdtemp(pattern);
        path_ = made ? made : "/tmp";
    }
    ~TempDir() {
        if (path_ != "/tmp") {
            std::string cmd = "rm -rf '" + path_ + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        }
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A sine of `frames` frames at 440 Hz and half of full scale, written by the sound
// file library in the given container and sample format.
inline bool writeSine(const std::string& path, int format, int channels, int rate, int frames,
                      double amplitude = 0.5) {
    SF_INFO info = SF_INFO();
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<short> samples(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        short v = static_cast<short>(amplitude * 32767.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) samples[size_t(i) * channels + c] = v;
    }
    sf_count_t written = sf_writef_short(f, samples.data(), frames);
    sf_close(f);
    return written == frames;
}

inline bool writeWav16(const std::string& path, int channels, int rate, int frames) {
    return writeSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, frames);
}

inline bool writeMp3(const std::string& path, int channels, int rate, int frames) {
    return writeSine(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, channels, rate, frames);
}

inline bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    size_t n = std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return n == bytes.size();
}

// A canonical 44-byte-header WAV around the given data bytes.
inline std::vector<unsigned char> wavBytes(int channels, int rate, int bits, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> out;
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&out](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put32(36 + static_cast<uint32_t>(data.size()));
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * bits / 8));
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(static_cast<uint16_t>(bits));
    tag("data");
    put32(static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Mixes `frames` stereo frames on a loopback engine; returns the largest sample
// magnitude scaled to 16 bits (0 is exact silence: float output is not dithered).
inline int renderPeak(MarmotAudio::CDSoundEngine* engine, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    if (!engine->renderSamples(out.data(), frames)) return -1;
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    return static_cast<int>(std::ceil(peak * 32767.0f));
}

// Engines made while this lives mix into a loopback device.
class LoopbackScope {
public:
    LoopbackScope() {
        MarmotAudio::CDSoundEngine::setLoopbackRendering(true);
    }
    ~LoopbackScope() {
        MarmotAudio::CDSoundEngine::setLoopbackRendering(false);
    }
};

}  // namespace audiotest
