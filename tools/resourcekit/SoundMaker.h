#pragma once
// Short generated sounds. A description "<name>.<ext>.sound" makes
// "<name>.<ext>" (".mp3", ".ogg" or ".wav", written through libsndfile) from
// one line:
//
//   tone notes=523,659,784 note=0.08 wave=sine volume=0.5
//
// notes: frequencies in Hz played one after another (0 is a rest); note:
// seconds each; wave: sine, square, triangle or noise; volume 0 to 1;
// repeat: plays the notes this many times. Every note fades in and out so the
// sound has no clicks. Mono, 22050 Hz.

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace tools {

struct SoundSpec {
    std::vector<double> notes;
    double noteSeconds = 0.1;
    std::string wave = "sine";
    double volume = 0.5;
    int repeat = 1;
};

bool parseSound(const std::string& text, const std::string& sourceName, SoundSpec& spec, std::string& error);
// Samples at 22050 Hz, mono, in [-1, 1].
std::vector<float> synthesize(const SoundSpec& spec);
bool writeSound(const std::string& path, const std::vector<float>& samples, std::string& error);

extern const int kSoundRate;

} // namespace tools
} // namespace marmot
