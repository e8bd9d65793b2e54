#pragma once
// Decoding of whole sound files into linear PCM for OpenAL buffers.

#include <memory>
#include <string>

namespace MarmotAudio {

// OpenAL sample formats the decoders produce.
enum : int {
    kCDFormatMono8 = 0x1100,
    kCDFormatMono16 = 0x1101,
    kCDFormatStereo8 = 0x1102,
    kCDFormatStereo16 = 0x1103,
};

// Decoded PCM: owned by the caller, released as soon as OpenAL has copied it.
using CDAudioData = std::unique_ptr<unsigned char[]>;

// Picks the decoder by extension: none or "wav" (any case) reads the file as WAV,
// anything else goes through the converting reader. Null on failure; the out-parameters
// are written only on success.
CDAudioData CDGetOpenALAudioData(const std::string& path, int* outDataSize, int* outDataFormat,
                                 int* outSampleRate);

// WAV data as stored: 8- or 16-bit little-endian linear PCM, at most 2 channels.
CDAudioData CDloadWaveAudioData(const std::string& path, int* outDataSize, int* outDataFormat,
                                int* outSampleRate);

// Any readable format (MP3, OGG, WAV, ...), converted to native 16-bit samples.
CDAudioData CDloadCafAudioData(const std::string& path, int* outDataSize, int* outDataFormat,
                               int* outSampleRate);

}  // namespace MarmotAudio
