/*
 * Turns a sound file into one block of PCM through libsndfile. CDGetOpenALAudioData chooses
 * between two readers by extension: the WAV reader copies the stored bytes unchanged and refuses
 * what it cannot pass on that way, while the other converts everything to 16-bit samples. The
 * converting reader allocates in one go when the header's length is believable and otherwise hands
 * over to readUntilEnd, which grows its buffer as it decodes. Sizes are limited to what fits an
 * int, and each failure returns null before the out-parameters are touched.
 */
#include "MarmotAudio/CDOpenALSupport.h"

#include <sndfile.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>
#include <new>
#include <strings.h>
#include <sys/stat.h>

#include "marmot/platform/MMCommon.h"

namespace MarmotAudio {

namespace {

// Closes the handle on every way out of the readers, including their early error returns.
struct SndFileCloser {
    void operator()(SNDFILE* f) const {
        if (f) sf_close(f);
    }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// libsndfile expects a cleared SF_INFO when opening a file for reading. A failed open leaves no
// handle to ask, so the error text is fetched with a null one.
SndFilePtr openSoundFile(const std::string& path, SF_INFO* info) {
    *info = SF_INFO();
    SndFilePtr file(sf_open(path.c_str(), SFM_READ, info));
    if (!file) {
        marmot::MMLog("audio: cannot open sound file \"%s\": %s", path.c_str(), sf_strerror(nullptr));
    }
    return file;
}

// The extension of the last path component; empty when there is none.
std::string extensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // Rejects a dot in a directory name and a leading dot: "v1.2/click" has its dot at 2 but its
    // name starts at 5, and ".wav" is all name, so both have no extension.
    if (dot == std::string::npos || dot < start || dot == start) return std::string();
    return path.substr(dot + 1);
}

CDAudioData readUntilEnd(SNDFILE* file, const SF_INFO& info, const std::string& path, int* outDataSize,
                         int* outDataFormat, int* outSampleRate) {
    // Samples take two bytes, so half of INT_MAX keeps the final byte count within the int that
    // reports it.
    const size_t maxSamples = static_cast<size_t>(INT_MAX / 2);
    std::vector<short> samples;
    // sf_readf_short counts frames, not samples: 16384 stereo frames need 32768 shorts.
    std::vector<short> chunk(size_t(16384) * info.channels);
    while (true) {
        sf_count_t n = sf_readf_short(file, chunk.data(), 16384);
        if (n <= 0) break;
        if (samples.size() + size_t(n) * info.channels > maxSamples) {
            marmot::MMLog("audio: \"%s\" is too long to decode into memory", path.c_str());
            return nullptr;
        }
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + n * info.channels);
    }
    // The loop ends the same way at the end of the file and on an error, so the error state is
    // checked here. Samples decoded before an error are discarded.
    if (sf_error(file) != SF_ERR_NO_ERROR || samples.empty()) {
        marmot::MMLog("audio: decoding \"%s\" gave no audio: %s", path.c_str(), sf_strerror(file));
        return nullptr;
    }
    const size_t bytes = samples.size() * sizeof(short);
    CDAudioData data(new (std::nothrow) unsigned char[bytes]);
    if (!data) return nullptr;
    // A vector cannot give up its storage, so the samples are copied into the array the caller
    // will own.
    std::memcpy(data.get(), samples.data(), bytes);
    *outDataSize = static_cast<int>(bytes);
    *outDataFormat = info.channels > 1 ? kCDFormatStereo16 : kCDFormatMono16;
    *outSampleRate = info.samplerate;
    return data;
}

}  // namespace

// The choice is final: a ".WAV" file the WAV reader refuses is not tried again with the converting
// reader.
CDAudioData CDGetOpenALAudioData(const std::string& path, int* outDataSize, int* outDataFormat,
                                 int* outSampleRate) {
    std::string ext = extensionOf(path);
    if (ext.empty() || strcasecmp(ext.c_str(), "wav") == 0) {
        return CDloadWaveAudioData(path, outDataSize, outDataFormat, outSampleRate);
    }
    return CDloadCafAudioData(path, outDataSize, outDataFormat, outSampleRate);
}

CDAudioData CDloadWaveAudioData(const std::string& path, int* outDataSize, int* outDataFormat,
                                int* outSampleRate) {
    SF_INFO info;
    SndFilePtr file = openSoundFile(path, &info);
    if (!file) return nullptr;

    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int sub = info.format & SF_FORMAT_SUBMASK;
    const int endian = info.format & SF_FORMAT_ENDMASK;
    int bits = 0;
    if (sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_S8) bits = 8;
    if (sub == SF_FORMAT_PCM_16) bits = 16;
    // sf_read_raw does no conversion, so samples in the wrong byte order would come out as noise.
    // For 16-bit data libsndfile is also asked directly whether the raw bytes need swapping;
    // single bytes have no order.
    bool bigEndian = endian == SF_ENDIAN_BIG ||
                     (bits == 16 && sf_command(file.get(), SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE);
    if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) || bits == 0 || bigEndian ||
        info.channels < 1 || info.channels > 2) {
        marmot::MMLog("audio: \"%s\" is not 8- or 16-bit little-endian PCM WAV with 1 or 2 channels",
                      path.c_str());
        return nullptr;
    }
    const int64_t frameBytes = int64_t(info.channels) * (bits / 8);
    // Dividing the limit avoids an overflow in the product below. For 16-bit stereo, frameBytes is
    // 4 and at most 536870911 frames pass.
    if (info.frames <= 0 || info.frames > INT_MAX / frameBytes) {
        marmot::MMLog("audio: \"%s\" has no usable audio data (%lld frames)", path.c_str(),
                      static_cast<long long>(info.frames));
        return nullptr;
    }
    const sf_count_t bytes = info.frames * frameBytes;
    CDAudioData data(new (std::nothrow) unsigned char[bytes]());
    if (!data) {
        marmot::MMLog("audio: out of memory for %lld bytes of \"%s\"", static_cast<long long>(bytes),
                      path.c_str());
        return nullptr;
    }
    // A short read is accepted, and the reported size is what was actually read, so the unread
    // rest of the block is not counted.
    sf_count_t read = sf_read_raw(file.get(), data.get(), bytes);
    if (read <= 0 || sf_error(file.get()) != SF_ERR_NO_ERROR) {
        marmot::MMLog("audio: reading \"%s\" failed: %s", path.c_str(), sf_strerror(file.get()));
        return nullptr;
    }
    *outDataSize = static_cast<int>(read);
    if (bits == 16) {
        *outDataFormat = info.channels > 1 ? kCDFormatStereo16 : kCDFormatMono16;
    } else {
        *outDataFormat = info.channels > 1 ? kCDFormatStereo8 : kCDFormatMono8;
    }
    *outSampleRate = info.samplerate;
    return data;
}

CDAudioData CDloadCafAudioData(const std::string& path, int* outDataSize, int* outDataFormat,
                               int* outSampleRate) {
    SF_INFO info;
    SndFilePtr file = openSoundFile(path, &info);
    if (!file) return nullptr;
    if (info.channels < 1 || info.channels > 2) {
        marmot::MMLog("audio: \"%s\" has %d channels; at most 2 are supported", path.c_str(), info.channels);
        return nullptr;
    }
    const int64_t frameBytes = 2 * int64_t(info.channels);
    const int64_t maxFrames = INT_MAX / frameBytes;
    // A length no compressed file of this size can hold is not believed either, so a
    // lying header cannot make us zero-fill gigabytes.
    struct stat st;
    // A 10000-byte file may claim up to 2560000 + 1048576 = 3608576 decoded bytes, or 902144
    // stereo frames. If stat fails the limit is 0, which sends every file to readUntilEnd.
    const int64_t plausibleBytes = stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) * 256 + (1 << 20) : 0;
    // The maxFrames test comes before the multiplication, so the product cannot overflow.
    if (info.frames <= 0 || info.frames > maxFrames || info.frames * frameBytes > plausibleBytes) {
        // No trustworthy length in the header (some streams): decode to the end.
        return readUntilEnd(file.get(), info, path, outDataSize, outDataFormat, outSampleRate);
    }
    const int64_t bytes = info.frames * frameBytes;
    // The trailing parentheses zero the block, and zero is silence in signed 16-bit audio; a short
    // decode relies on this.
    CDAudioData data(new (std::nothrow) unsigned char[bytes]());
    if (!data) {
        marmot::MMLog("audio: out of memory for %lld bytes of \"%s\"", static_cast<long long>(bytes),
                      path.c_str());
        return nullptr;
    }
    // A file shorter than its header says leaves the rest of the block silent.
    sf_readf_short(file.get(), reinterpret_cast<short*>(data.get()), info.frames);
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        marmot::MMLog("audio: decoding \"%s\" failed: %s", path.c_str(), sf_strerror(file.get()));
        return nullptr;
    }
    *outDataSize = static_cast<int>(bytes);
    *outDataFormat = info.channels > 1 ? kCDFormatStereo16 : kCDFormatMono16;
    *outSampleRate = info.samplerate;
    return data;
}

}  // namespace MarmotAudio
