/*
 * Turns a one-line tone description into an audio file. parseSound checks the text and fills a
 * SoundSpec, synthesize renders that into mono float samples, and writeSound encodes them in the
 * format the path's suffix names. The ranges enforced while parsing bound the later sample counts,
 * and synthesize does no checking of its own. Rendering and writing share one sample rate, which
 * keeps pitch and length right.
 */
#include "tools/resourcekit/SoundMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>

#include <sndfile.h>

#include "tools/resourcekit/ArtDescription.h"
#include "tools/resourcekit/FileOutput.h"

namespace marmot {
namespace tools {

// The header declares this extern, which gives the const external linkage; a const at namespace
// scope is otherwise private to its file.
const int kSoundRate = 22050;

namespace {

// Accepts text only when strtod consumes it whole and the value lies within the inclusive range,
// so "5s" fails. The range test is a negated conjunction because NaN fails both comparisons and is
// thus refused. out changes only on success.
bool parseNumber(const std::string& text, double& out, double low, double high)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

} // namespace

bool parseSound(const std::string& text, const std::string& sourceName, SoundSpec& spec, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool seen = false;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = sourceName + ":" + std::to_string(lineNo);
        std::vector<std::string> words;
        if (!splitArtWords(line, words, error)) {
            error = where + ": " + error;
            return false;
        }
        if (words.empty() || words[0][0] == '#') continue;
        if (words[0] != "tone" || seen) {
            error = where + ": a sound is one \"tone ...\" line";
            return false;
        }
        seen = true;
        for (size_t i = 1; i < words.size(); ++i) {
            const size_t eq = words[i].find('=');
            const std::string key = words[i].substr(0, eq);
            // A word without '=' becomes a key with an empty value, which the number parser and
            // the wave list both refuse.
            const std::string value = eq == std::string::npos ? std::string() : words[i].substr(eq + 1);
            bool ok = true;
            double number = 0;
            if (key == "notes") {
                spec.notes.clear();
                std::istringstream parts(value);
                std::string part;
                // "523,,659" fails on its empty middle part, but "523," passes with one note,
                // because getline yields nothing after a final comma.
                while (ok && std::getline(parts, part, ',')) {
                    ok = parseNumber(part, number, 0, 20000);
                    spec.notes.push_back(number);
                }
                ok = ok && !spec.notes.empty();
            } else if (key == "note") {
                ok = parseNumber(value, spec.noteSeconds, 0.01, 10);
            } else if (key == "wave") {
                spec.wave = value;
                ok = value == "sine" || value == "square" || value == "triangle" || value == "noise";
            } else if (key == "volume") {
                ok = parseNumber(value, spec.volume, 0, 1);
            } else if (key == "repeat") {
                ok = parseNumber(value, number, 1, 100);
                // Fractions are cut off, so 2.9 plays the notes twice.
                spec.repeat = static_cast<int>(number);
            } else {
                ok = false;
            }
            if (!ok) {
                error = where + ": bad \"" + words[i] + "\" (notes=Hz,..., note=s, wave=, volume=, repeat=)";
                return false;
            }
        }
    }
    if (spec.notes.empty()) {
        error = sourceName + ": no \"tone notes=...\" line";
        return false;
    }
    // The separate limits would allow far more: 4 notes of 0.5 s repeated 100 times last 200 s and
    // are refused here.
    if (spec.noteSeconds * spec.notes.size() * spec.repeat > 60) {
        error = sourceName + ": longer than a minute";
        return false;
    }
    return true;
}

std::vector<float> synthesize(const SoundSpec& spec)
{
    const int perNote = static_cast<int>(spec.noteSeconds * kSoundRate);
    // The fade is 110 samples, about 5 ms, but at most a quarter of the note so that both ramps
    // fit. A note of 0.08 s has 1764 samples and fades over 110; one of 0.01 s has 220 and fades
    // over 55.
    const int fade = std::max(1, std::min(perNote / 4, kSoundRate / 200));
    std::vector<float> out;
    out.reserve(static_cast<size_t>(perNote) * spec.notes.size() * spec.repeat);
    uint32_t noise = 0x12345678u;  // fixed seed: the same bytes on every build
    const double pi = 3.14159265358979323846;
    for (int r = 0; r < spec.repeat; ++r) {
        for (double hz : spec.notes) {
            for (int i = 0; i < perNote; ++i) {
                double v = 0;
                // Position within the current cycle, from 0 up to 1, counted from the note's own
                // first sample, so each note starts at phase 0.
                const double phase = std::fmod(hz * i / kSoundRate, 1.0);
                if (hz > 0) {
                    if (spec.wave == "sine") v = std::sin(2 * pi * phase);
                    else if (spec.wave == "square") v = phase < 0.5 ? 0.6 : -0.6;
                    else if (spec.wave == "triangle") v = 4 * std::fabs(phase - 0.5) - 1;
                    else {
                        noise = noise * 1664525u + 1013904223u;
                        // The top 24 bits of the generator map to [-1, 1). The frequency does not
                        // shape noise; it only has to be above 0, or the note is a rest.
                        v = (noise >> 8) / 8388608.0 - 1.0;
                    }
                }
                double envelope = 1.0;
                if (i < fade) envelope = static_cast<double>(i) / fade;
                else if (i >= perNote - fade) envelope = static_cast<double>(perNote - i) / fade;
                out.push_back(static_cast<float>(v * envelope * spec.volume));
            }
        }
    }
    return out;
}

bool writeSound(const std::string& path, const std::vector<float>& samples, std::string& error)
{
    SF_INFO info = {};
    info.samplerate = kSoundRate;
    info.channels = 1;
    if (hasSuffix(path, ".mp3")) info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else if (hasSuffix(path, ".ogg")) info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (hasSuffix(path, ".wav")) info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    else {
        error = path + ": a sound is .mp3, .ogg or .wav";
        return false;
    }
    if (!sf_format_check(&info)) {
        error = path + ": this libsndfile cannot write the format";
        return false;
    }
    if (!makeDirs(folderOf(path))) {
        error = path + ": cannot make its folder";
        return false;
    }
    // Written beside the target and renamed, like every other output.
    const std::string tmp = path + ".tmp";
    // The format comes from info, not from the name, so the .tmp suffix does not matter.
    SNDFILE* file = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t wrote = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    const int closed = sf_close(file);
    // Closing comes before the rename because it flushes the encoder. The conditions run in order,
    // so the rename is reached only after a full write and a successful close.
    if (wrote != static_cast<sf_count_t>(samples.size()) || closed != 0 || std::rename(tmp.c_str(), path.c_str())) {
        std::remove(tmp.c_str());
        error = path + ": cannot write";
        return false;
    }
    return true;
}

} // namespace tools
} // namespace marmot
