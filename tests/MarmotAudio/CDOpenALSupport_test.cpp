/*
 * Checks how CDGetOpenALAudioData turns sound files into PCM blocks for OpenAL. Each test writes
 * its own files into a temporary folder, reads them back through decode() and compares the data,
 * size, format and rate. The file extension decides the route: .wav in either case, or no
 * extension, goes to a strict WAV reader, and other names go through a converter that yields
 * 16-bit samples. Failure shows as a null data pointer, with out-parameters left as they were for
 * unsupported layouts.
 */
#include "MarmotAudio/CDOpenALSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "AudioTestSupport.h"

using namespace MarmotAudio;
using audiotest::TempDir;

namespace {

// The fields start at -7, a value no successful decode produces, so a test can tell an
// out-parameter that was left alone from one that was written.
struct Decoded {
    CDAudioData data;
    int size = -7;
    int format = -7;
    int rate = -7;
};

Decoded decode(const std::string& path) {
    Decoded d;
    d.data = CDGetOpenALAudioData(path, &d.size, &d.format, &d.rate);
    return d;
}

}  // namespace

// One generated file and what it must decode to. bytesPerFrame is the channel count times two, as
// the output samples are 16-bit.
struct GeneratedCase {
    const char* name;
    int sfFormat;
    int channels;
    int rate;
    int frames;
    int expectFormat;
    int bytesPerFrame;
};

// Every container the game may ship decodes to 16-bit PCM of the written length.
TEST(CDOpenALSupport, GeneratedFilesDecodeToExpectedFormatAndLength) {
    TempDir dir;
    const GeneratedCase cases[] = {
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 22050, kCDFormatMono16, 2},
        {"stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 5000, kCDFormatStereo16, 4},
        {"mono.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050, 11025, kCDFormatMono16, 2},
        {"stereo.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 22050, kCDFormatStereo16, 4},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 8000, kCDFormatStereo16, 4},
        // A WAV behind a non-WAV extension goes through the converter: 16-bit out.
        {"pcm8.caf", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 800, kCDFormatMono16, 2},
    };
    for (const GeneratedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(audiotest::writeSine(dir.file(c.name), c.sfFormat, c.channels, c.rate, c.frames));
        Decoded d = decode(dir.file(c.name));
        ASSERT_NE(d.data, nullptr);
        EXPECT_EQ(d.format, c.expectFormat);
        EXPECT_EQ(d.rate, c.rate);
        // The length must match exactly, even for the lossy formats, so codec padding may not
        // show: stereo.ogg gives 8000 * 4 = 32000 bytes.
        EXPECT_EQ(d.size, c.frames * c.bytesPerFrame);
        // The sine is there, not a silent block.
        const short* s = reinterpret_cast<const short*>(d.data.get());
        int peak = 0;
        for (int i = 0; i < d.size / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
        // The written sine peaks near 16383, so 8000 leaves about half of that for loss in the
        // codecs and in the 8-bit file.
        EXPECT_GT(peak, 8000);
    }
}

TEST(CDOpenALSupport, EightBitStereoWavKeepsItsBytes) {
    TempDir dir;
    std::vector<unsigned char> pcm;
    // The pattern runs 0, 37, 74 and so on, and wraps past 255 (the eighth byte is 3). As 37 is
    // odd, it repeats only after 256 bytes, so a shifted, swapped or converted byte shows up in
    // the memcmp.
    for (int i = 0; i < 400; ++i) pcm.push_back(static_cast<unsigned char>((i * 37) & 0xFF));
    ASSERT_TRUE(audiotest::writeBytes(dir.file("u8.wav"), audiotest::wavBytes(2, 11025, 8, pcm)));
    Decoded d = decode(dir.file("u8.wav"));
    ASSERT_NE(d.data, nullptr);
    // The WAV reader passes 8-bit data through unchanged, unlike the converter, which widened the
    // 8-bit .caf case above to 16 bits.
    EXPECT_EQ(d.format, kCDFormatStereo8);
    EXPECT_EQ(d.rate, 11025);
    ASSERT_EQ(d.size, 400);
    EXPECT_EQ(std::memcmp(d.data.get(), pcm.data(), pcm.size()), 0);
}

TEST(CDOpenALSupport, WavChosenForNoExtensionAndCapitalExtension) {
    TempDir dir;
    ASSERT_TRUE(audiotest::writeWav16(dir.file("plain"), 1, 16000, 1600));
    ASSERT_TRUE(audiotest::writeWav16(dir.file("LOUD.WAV"), 2, 16000, 1600));
    Decoded plain = decode(dir.file("plain"));
    ASSERT_NE(plain.data, nullptr);
    EXPECT_EQ(plain.format, kCDFormatMono16);
    // 1600 mono frames of two bytes each make 3200.
    EXPECT_EQ(plain.size, 3200);
    Decoded loud = decode(dir.file("LOUD.WAV"));
    ASSERT_NE(loud.data, nullptr);
    EXPECT_EQ(loud.format, kCDFormatStereo16);

    // The WAV reader takes no compressed data, whatever the file is called.
    ASSERT_TRUE(audiotest::writeMp3(dir.file("tune"), 1, 22050, 2000));
    EXPECT_EQ(decode(dir.file("tune")).data, nullptr);
}

TEST(CDOpenALSupport, UnsupportedWavLayoutsGiveNothing) {
    TempDir dir;
    // Each row is a valid file that the sound library can write, but with a layout the WAV reader
    // refuses: three channels, 24-bit samples, float samples or big-endian order.
    struct Bad {
        const char* name;
        int format;
        int channels;
    } cases[] = {
        {"three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3},
        {"deep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
        {"big.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(audiotest::writeSine(dir.file(c.name), c.format, c.channels, 22050, 500));
        Decoded d = decode(dir.file(c.name));
        EXPECT_EQ(d.data, nullptr);
        EXPECT_EQ(d.size, -7);  // out-parameters untouched
        EXPECT_EQ(d.format, -7);
        EXPECT_EQ(d.rate, -7);
    }
}

TEST(CDOpenALSupport, MissingGarbageAndTruncatedFilesGiveNothing) {
    TempDir dir;
    EXPECT_EQ(decode(dir.file("absent.mp3")).data, nullptr);
    EXPECT_EQ(decode(dir.file("absent.wav")).data, nullptr);
    // 300 equal bytes hold no header that either route can recognise, so both the converter and
    // the WAV reader must give up.
    ASSERT_TRUE(audiotest::writeBytes(dir.file("noise.mp3"), std::vector<unsigned char>(300, 0x5A)));
    EXPECT_EQ(decode(dir.file("noise.mp3")).data, nullptr);
    ASSERT_TRUE(audiotest::writeBytes(dir.file("noise.wav"), std::vector<unsigned char>(300, 0x5A)));
    EXPECT_EQ(decode(dir.file("noise.wav")).data, nullptr);
    // A header that claims more data than the file holds reads only what is there.
    std::vector<unsigned char> bytes = audiotest::wavBytes(1, 8000, 16, std::vector<unsigned char>(100, 1));
    // In the 44-byte header the data size sits at offsets 40 to 43, low byte first. The two writes
    // change it from 100 to 65535 while the file still holds 100 data bytes.
    bytes[40] = 0xFF;
    bytes[41] = 0xFF;
    ASSERT_TRUE(audiotest::writeBytes(dir.file("short.wav"), bytes));
    Decoded d = decode(dir.file("short.wav"));
    // Refusing the file and returning a shortened block are both accepted; what must not happen is
    // a size beyond the 100 bytes present.
    if (d.data) {
        EXPECT_LE(d.size, 100);
    }
    EXPECT_EQ(decode(dir.path()).data, nullptr);  // a folder
}

// An MP3 whose header claims an absurd length decodes what is really there.
TEST(CDOpenALSupport, LyingLengthHeaderDecodesTheRealData) {
    TempDir dir;
    const std::string path = dir.file("liar.mp3");
    ASSERT_TRUE(audiotest::writeMp3(path, 1, 22050, 22050));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    size_t tag = std::string::npos;
    // The length tag lies in the first MP3 frame under either of two names. The bound i + 12 keeps
    // the flag and count bytes read or changed below inside the buffer.
    for (size_t i = 0; i + 12 < bytes.size() && tag == std::string::npos; ++i) {
        if (!std::memcmp(&bytes[i], "Xing", 4) || !std::memcmp(&bytes[i], "Info", 4)) tag = i;
    }
    ASSERT_NE(tag, std::string::npos);
    // The four flag bytes after the name are big-endian, so their lowest bit is in byte 7. The
    // frame count follows at bytes 8 to 11 with its top byte first, which is why changing byte 8
    // alone inflates it hugely.
    ASSERT_TRUE(bytes[tag + 7] & 1);  // the frame count is present
    bytes[tag + 8] = 0x0F;            // about 300 million frames
    ASSERT_TRUE(audiotest::writeBytes(path, bytes));
    Decoded d = decode(path);
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.format, kCDFormatMono16);
    // Mono 16-bit data has two bytes per sample. The count is only near 22050 because the false
    // length is no help in trimming the codec's padding.
    EXPECT_NEAR(d.size / 2, 22050, 2400);
}

TEST(CDOpenALSupport, PercentInFileNameIsNotAFormat) {
    TempDir dir;
    // If the path were used as a format string, %s and %n would read or write through arguments
    // that do not exist; it must reach the file call as plain text.
    const std::string name = dir.file("hit%s%n%d.mp3");
    ASSERT_TRUE(audiotest::writeMp3(name, 1, 22050, 1000));
    Decoded d = decode(name);
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.size, 2000);
}
