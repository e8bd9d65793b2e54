/*
 * Checks the tools that turn short text descriptions into pictures, sheets, fonts, property lists,
 * tables, effect exports and sounds. Most tests parse a text, pass the result to a painter,
 * builder or writer, and look at single pixels or at the output read back. Refused input is tried
 * too, often with the start of the error message, which names the fragment and line. Tests that
 * write files do so in a folder from tempFolder() and remove it at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <sndfile.h>

#include "marmot/support/MMPlistReader.h"
#include "tools/resourcekit/ArtBuilder.h"
#include "tools/resourcekit/ArtDescription.h"
#include "tools/resourcekit/ArtPainter.h"
#include "tools/resourcekit/EffectExport.h"
#include "tools/resourcekit/FileOutput.h"
#include "tools/resourcekit/ImageCodec.h"
#include "tools/resourcekit/SoundMaker.h"
#include "tools/resourcekit/TextFragments.h"

namespace marmot {
namespace tools {
namespace {

// Channel values from 0 to 255, widened to int so that a failed check prints them as plain
// numbers.
struct Rgba {
    int r, g, b, a;
};

// Expects four bytes a pixel, rows from the top with no padding between them. In a picture 64
// wide, (32, 24) starts at byte (24 * 64 + 32) * 4 = 6272. There is no bounds check, so callers
// make sure of the size and pass the picture's true width.
Rgba at(const std::vector<uint8_t>& px, int width, int x, int y)
{
    const uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The picture of the one frame a description line makes (empty when the line is refused).
std::vector<uint8_t> paintLine(const std::string& line)
{
    ArtDescription d;
    std::string error;
    // ADD_FAILURE marks the test as failed but does not end it, so a caller has to check the size
    // of the result before reading pixels with at().
    if (!parseArt(line + "\n", "t.art", d, error) || d.frames.size() != 1) {
        ADD_FAILURE() << line << ": " << error;
        return {};
    }
    return paintFrame(d.frames[0]);
}

std::string tempFolder()
{
    // mkdtemp writes the final name over the X's, so this must be an array of its own and not a
    // pointer to a literal. Each call makes a new folder, which keeps test programs that run side
    // by side apart.
    char pattern[] = "/tmp/marmot-resourcekit-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp/marmot-resourcekit";
}

TEST(ArtDescriptionTest, ReadsFramesAndRefusesBadLines)
{
    ArtDescription d;
    std::string error;
    ASSERT_TRUE(parseArt("# c\nsheet format=3 padding=1\n"
                         "frame a.png size=20x10 shape=round fill=#102030 border=none label=\"甲 乙\\n丙\" "
                         "insets=4,3,4,3\n",
                         "x.art", d, error))
        << error;
    // Fatal, because the checks below index the first frame.
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.format, 3);
    // The text holds a backslash and an n inside the quotes, and the parser turns them into a line
    // break.
    EXPECT_EQ(d.frames[0].label, "甲 乙\n丙");
    EXPECT_EQ(d.frames[0].shape, ArtShape::Round);
    EXPECT_TRUE(d.frames[0].border.none());
    EXPECT_EQ(d.frames[0].fill.g, 0x20);

    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"frame a.png\n", "x.art:1: frame \"a.png\" has no size"},
        {"frame size=3x3\n", "x.art:1: \"frame\" needs a name first"},
        {"frame a.png size=3\n", "x.art:1: size must be WxH"},
        {"frame a.png size=3x3 fill=#12\n", "x.art:1: colour must be"},
        {"frame a.png size=3x3 wobble=1\n", "x.art:1: unknown attribute \"wobble\""},
        {"frame a.png size=3x3 figure=star\n", "x.art:1: figure must be bust, dot or none"},
        {"frame a.png size=3x3 label=\"open\n", "x.art:1: unclosed double quote"},
        {"frame a.png size=10x10 insets=5,1,5,1\n", "x.art:1: insets of \"a.png\" leave no centre"},
        {"frame a.png size=10x10 margin=0,6,0,4\n", "x.art:1: the margin of \"a.png\" leaves nothing to draw"},
        {"frame a.png size=10x10 margin=1,2\n", "x.art:1: margin must be four numbers"},
        {"\nframe a.png size=3x3\nframe a.png size=4x4\n", "x.art:3: frame \"a.png\" is described twice"},
        {"sheet\nsheet\n", "x.art:2: a second \"sheet\" line"},
        {"atlas chars=01\n", "x.art:1: \"atlas\" needs cell=WxH"},
        {"picture a\n", "x.art:1: unknown line \"picture\""},
    };
    for (const Bad& b : bad) {
        // A new description for each text, so that a frame or sheet line read from one cannot
        // count as a repeat in the next.
        ArtDescription fresh;
        EXPECT_FALSE(parseArt(b.text, "x.art", fresh, error)) << b.text;
        // rfind from position 0 returns 0 only when the error starts with the message, so the tail
        // of an error is free to say more.
        EXPECT_EQ(error.rfind(b.message, 0), 0u) << error;
    }
}

// A frame shows its fill inside, its border at the edge and its label over the fill.
TEST(ArtPainterTest, FramesHaveFillBorderAndALabel)
{
    ArtDescription d;
    std::string error;
    ASSERT_TRUE(parseArt("frame plain.png size=64x48 fill=#2050A0 border=#F0F000 border-width=4\n"
                         "frame named.png size=64x48 fill=#2050A0 border=#F0F000 border-width=4 label=\"甲\" "
                         "label-color=#FFFFFF label-outline=none\n"
                         "frame ring.png size=40x40 shape=circle fill=none border=#00FF00 border-width=5\n",
                         "t.art", d, error))
        << error;
    const std::vector<uint8_t> plain = paintFrame(d.frames[0]);
    // (32, 24) is the middle of the picture, and (1, 24) lies in the 4-pixel border on the left.
    const Rgba inside = at(plain, 64, 32, 24), edge = at(plain, 64, 1, 24);
    EXPECT_EQ(inside.r, 0x20);
    EXPECT_EQ(inside.b, 0xA0);
    EXPECT_EQ(edge.r, 0xF0);
    EXPECT_EQ(edge.g, 0xF0);

    const std::vector<uint8_t> named = paintFrame(d.frames[1]);
    // The loop stays inside the 4-pixel border, columns 4 to 59 and rows 4 to 43, since the
    // border's red of 0xF0 would count as lit too. Within it the fill's red is 0x20, so only the
    // white label can pass 0xC0.
    int lit = 0;
    for (int y = 4; y < 44; ++y) {
        for (int x = 4; x < 60; ++x) lit += at(named, 64, x, y).r > 0xC0;
    }
    EXPECT_GT(lit, 30) << "the label draws white pixels over the fill";

    // The circle's radius is 20 and its rim 5 wide, so (20, 2) is on the rim, (20, 20) in the
    // unfilled middle and (0, 0) outside the circle.
    const std::vector<uint8_t> ring = paintFrame(d.frames[2]);
    EXPECT_EQ(at(ring, 40, 20, 20).a, 0) << "no fill: the middle stays clear";
    EXPECT_EQ(at(ring, 40, 0, 0).a, 0) << "outside the circle";
    EXPECT_EQ(at(ring, 40, 20, 2).g, 0xFF);
}

// A round button's caption, sized to fit, keeps clear of the rim: no pixel
// of its letters or their outline (white and red on the dark fill) lies
// within two pixels of the rim's inner edge, for two-letter captions (the
// temple's) and a single letter.
TEST(ArtPainterTest, ARoundButtonsCaptionKeepsClearOfItsRim)
{
    for (const char* caption : {"排行", "挂机", "显灵", "领"}) {
        for (const int side : {110, 180}) {
            const std::string line = "frame b.png size=" + std::to_string(side) + "x" + std::to_string(side) +
                                     " shape=circle fill=#202020 border=#FFFFFF border-width=4 label=\"" + caption +
                                     "\" label-color=#FFFFFF label-outline=#FF0000";
            const std::vector<uint8_t> px = paintLine(line);
            ASSERT_EQ(px.size(), static_cast<size_t>(side) * side * 4) << line;
            // The rim's inner edge is the radius less the border: 55 - 4 = 51 for a side of 110.
            const float centre = side / 2.0f, inner = side / 2.0f - 4;
            float nearest = inner;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // Measured from the pixel's centre, hence the half.
                    const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
                    // Letters and outline both have a red of 0xFF and the fill 0x20, so the red
                    // channel alone finds either. The rim is white as well, and its smoothed edge
                    // would pass for a letter, so the last pixel before it is left out: on the 110
                    // circle only distances below 50 count.
                    if (d < inner - 1 && at(px, side, x, y).r > 0x60) nearest = std::min(nearest, inner - d);
                }
            EXPECT_GE(nearest, 2.0f) << caption << " on a " << side << "-pixel circle: a letter " << nearest
                                     << " px from the rim";
        }
    }
}

// A margin leaves clear rows and columns; the body keeps its border and fill inside them.
TEST(ArtPainterTest, AMarginKeepsTheBodyInsideAClearPicture)
{
    // The margin is given as left, top, right, bottom. Here the body covers columns 0 to 59 and
    // rows 20 to 47 of the 64x48 picture, so (30, 19) is just above it, (30, 20) on its top border
    // and (58, 30) on its right one.
    const std::vector<uint8_t> bar =
        paintLine("frame bar.png size=64x48 fill=#2050A0 border=#F0F000 border-width=2 margin=0,20,4,0");
    ASSERT_EQ(bar.size(), 64u * 48u * 4u);
    EXPECT_EQ(at(bar, 64, 30, 19).a, 0) << "above the body";
    EXPECT_EQ(at(bar, 64, 62, 30).a, 0) << "right of the body";
    EXPECT_EQ(at(bar, 64, 30, 20).g, 0xF0) << "the body's top border";
    EXPECT_EQ(at(bar, 64, 58, 30).g, 0xF0) << "the body's right border";
    EXPECT_EQ(at(bar, 64, 30, 34).b, 0xA0) << "the fill";
}

// Figures draw inside the border in their own colour, mirror-symmetric.
TEST(ArtPainterTest, FiguresAreDrawnInsideTheBorderAndMirrorAlike)
{
    ArtDescription d;
    std::string error;
    ASSERT_TRUE(parseArt("frame bust.png size=60x60 fill=#2050A0 border=#F0F000 border-width=4 figure=bust "
                         "figure-color=#000000\n"
                         "frame dot.png size=60x60 shape=circle fill=#2050A0 border=none figure=dot "
                         "figure-color=#FF0000\n",
                         "t.art", d, error))
        << error;
    const std::vector<uint8_t> bust = paintFrame(d.frames[0]);
    // Blue tells the black figure, 0, from the fill, 0xA0.
    EXPECT_EQ(at(bust, 60, 30, 21).b, 0) << "the head";
    EXPECT_EQ(at(bust, 60, 30, 52).b, 0) << "the shoulders";
    EXPECT_EQ(at(bust, 60, 8, 8).b, 0xA0) << "the fill beside the head";
    // Rows 56 to 59 are the bottom border, so yellow here means the figure did not paint over it.
    EXPECT_EQ(at(bust, 60, 30, 58).g, 0xF0) << "the border stays over the figure";
    const std::vector<uint8_t> dot = paintFrame(d.frames[1]);
    // The dot sits near the top and not in the middle. Red is 0xFF in the dot and 0x20 in the
    // fill.
    EXPECT_EQ(at(dot, 60, 30, 11).r, 0xFF) << "the dot near the top";
    EXPECT_EQ(at(dot, 60, 30, 48).r, 0x20) << "the fill below";
    for (const std::vector<uint8_t>* px : {&bust, &dot}) {
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 30; ++x) {
                // Column x is compared with column 59 - x: 0 with 59, up to 29 with 30, so half
                // the width covers each pair. The first pair that differs ends the test.
                const Rgba a = at(*px, 60, x, y), b = at(*px, 60, 59 - x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << "," << y;
            }
        }
    }
}

// The ending of the output name decides what buildArt() makes: a sheet with its property list for
// a name without one, a single picture or an atlas for .png, a font and its page picture for .fnt.
// The description has to suit that kind.
TEST(ArtBuilderTest, OutputsFollowTheName)
{
    const std::string dir = tempFolder();
    std::string error;
    ArtDescription sheet, image, font, atlas;
    ASSERT_TRUE(parseArt("frame a.png size=8x8\nframe b.png size=16x4\n", "s.art", sheet, error));
    ASSERT_TRUE(parseArt("frame x size=12x6 fill=#FF0000\n", "i.art", image, error));
    ASSERT_TRUE(parseArt("font chars=\"01\" size=12\n", "f.art", font, error));
    ASSERT_TRUE(parseArt("atlas chars=\"0123\" cell=10x14\n", "a.art", atlas, error));

    // The ui folder does not exist yet, so this passes only if the build makes missing folders.
    ASSERT_TRUE(buildArt(dir + "/ui/s", sheet, error)) << error;
    EXPECT_EQ(artOutputFiles(dir + "/ui/s"), (std::vector<std::string>{dir + "/ui/s.png", dir + "/ui/s.plist"}));
    std::string bytes;
    ASSERT_TRUE(readFile(dir + "/ui/s.plist", bytes));
    MMPlistValue plist;
    ASSERT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), plist));
    EXPECT_TRUE(plist.find("frames")->find("a.png") && plist.find("frames")->find("b.png"));
    // The picture is named without its folder.
    EXPECT_EQ(plist.find("metadata")->find("textureFileName")->text, "s.png");

    ASSERT_TRUE(buildArt(dir + "/one.png", image, error)) << error;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(readFile(dir + "/one.png", bytes) && decodePng(bytes, rgba, w, h));
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 6);

    ASSERT_TRUE(buildArt(dir + "/digits.png", atlas, error)) << error;
    ASSERT_TRUE(readFile(dir + "/digits.png", bytes) && decodePng(bytes, rgba, w, h));
    // Four characters in cells 10 wide and 14 high, side by side in one row: 4 * 10 = 40.
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 14);

    ASSERT_TRUE(buildArt(dir + "/n.fnt", font, error)) << error;
    ASSERT_TRUE(readFile(dir + "/n.fnt", bytes));
    EXPECT_NE(bytes.find("page id=0 file=\"n.png\""), std::string::npos);
    // 48 and 49 are the character codes of "0" and "1", the two the description asks for.
    EXPECT_NE(bytes.find("char id=48 "), std::string::npos);
    EXPECT_NE(bytes.find("char id=49 "), std::string::npos);
    EXPECT_TRUE(readFile(dir + "/n.png", bytes));

    // A description that does not fit its output kind is refused.
    EXPECT_FALSE(buildArt(dir + "/two.png", sheet, error));
    // A sheet describes no characters to make a font of, and a font does not fit a name without an
    // ending, which stands for a sheet.
    EXPECT_FALSE(buildArt(dir + "/f.fnt", sheet, error));
    EXPECT_FALSE(buildArt(dir + "/mixed", font, error));
    // A failed ASSERT above returns before this and leaves the folder behind.
    std::system(("rm -rf " + dir).c_str());
}

TEST(TextFragmentsTest, WordsAndListsMergeIntoOnePropertyList)
{
    std::string xml, error;
    // The byte order mark and the comment at the start are dropped. Quotes keep the blanks around
    // a value, and only the first equals sign splits a line, so "Eq = a=b" gives "a=b".
    ASSERT_TRUE(mergePlistFragments({{"a.words", "\xEF\xBB\xBF# c\nClose = 关闭\nSpaced = \"  x  \"\n"},
                                     {"b.words", "Two = 一\\n二\nEq = a=b\n"}},
                                    xml, error))
        << error;
    MMPlistValue root;
    ASSERT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), root));
    const MMPlistValue* words = root.find("Words");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->find("Close")->text, "关闭");
    EXPECT_EQ(words->find("Spaced")->text, "  x  ");
    EXPECT_EQ(words->find("Two")->text, "一\\n二");  // the escape stays for the loader
    EXPECT_EQ(words->find("Eq")->text, "a=b");

    // In a .lists fragment a value is split at its commas and trimmed: "101, chou" gives "101" and
    // "chou". Nothing after the equals sign is an empty list, while an empty item between two
    // commas is refused below.
    ASSERT_TRUE(mergePlistFragments({{"s.lists", "10079 = 101, chou\n10080 =\n"}}, xml, error)) << error;
    ASSERT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), root));
    ASSERT_EQ(root.find("10079")->array.size(), 2u);
    EXPECT_EQ(root.find("10079")->array[1].text, "chou");
    EXPECT_TRUE(root.find("10080")->array.empty());

    struct Bad {
        std::vector<TextFragment> fragments;
        const char* message;
    };
    const Bad bad[] = {
        {{{"a.words", "A = 1\n"}, {"b.words", "\nA = 2\n"}}, "b.words:2: \"A\" is already given at a.words:1"},
        {{{"a.words", "no equals\n"}}, "a.words:1: expected \"key = value\""},
        {{{"a.words", "two words = x\n"}}, "a.words:1: the key is empty or holds blanks"},
        {{{"a.words", "A = \xFF\n"}}, "a.words:1: not UTF-8"},
        {{{"a.words", "A = 1\n"}, {"b.lists", "1 = 2\n"}}, "b.lists: .words and .lists"},
        {{{"a.lists", "1 = 2,,3\n"}}, "a.lists:1: an empty item"},
        {{{"a.txt", "A = 1\n"}}, "a.txt: a fragment ends in .words or .lists"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(mergePlistFragments(b.fragments, xml, error)) << b.message;
        EXPECT_EQ(error.rfind(b.message, 0), 0u) << error;
    }
}

TEST(TextFragmentsTest, TablesKeepOneHeaderAndWholeRows)
{
    std::string csv, error;
    // The first fragment has a byte order mark, Windows line ends and a blank line, and the second
    // repeats the header. The result has none of these, while the quoted field with its comma
    // passes through unchanged.
    ASSERT_TRUE(mergeTableFragments({{"base.csv", "\xEF\xBB\xBFid,name,note\r\n1,\"a,b\",x\r\n\r\n"},
                                     {"shop.csv", "id,name,note\n2,c,\n"}},
                                    csv, error))
        << error;
    EXPECT_EQ(csv, "id,name,note\n1,\"a,b\",x\n2,c,\n");

    EXPECT_FALSE(mergeTableFragments({{"base.csv", "id,name\n1,a\n"}, {"x.csv", "id,nom\n2,b\n"}}, csv, error));
    // Compared whole, unlike the errors of the other fragments, so a change of wording has to be
    // made here as well.
    EXPECT_EQ(error, "x.csv:1: header differs from base.csv's");
    EXPECT_FALSE(mergeTableFragments({{"base.csv", "id,name\n1,a\n2\n"}}, csv, error));
    EXPECT_EQ(error, "base.csv:3: 1 fields where the header has 2");
    // An empty fragment has no header line and is refused.
    EXPECT_FALSE(mergeTableFragments({{"base.csv", ""}}, csv, error));
    // The comma inside the quotes does not separate fields.
    EXPECT_EQ(countCsvFields("a,\"b,c\",d"), 3u);
}

TEST(EffectExportTest, OneBoneFlipsThroughTheFrames)
{
    const std::string text = "movement play duration=30 loop=false\n"
                             "frame e_0.png size=20x20 shape=circle fill=#FF0000\n"
                             "frame e_1.png size=24x24 shape=circle fill=#00FF00\n";
    std::string json, error;
    // The export is searched as plain text, so the order of its keys and the lack of blanks
    // between them are part of what is checked.
    ASSERT_TRUE(effectExportJson("eft", text, "eft.effect", json, error)) << error;
    EXPECT_NE(json.find("\"name\":\"eft\",\"bone_data\""), std::string::npos);
    EXPECT_NE(json.find("\"mov_data\":[{\"name\":\"play\",\"dr\":30"), std::string::npos);
    EXPECT_NE(json.find("\"lp\":false"), std::string::npos);
    // The movement lasts 30 and has two frames, so the second starts at 30 / 2 = 15.
    EXPECT_NE(json.find("\"dI\":1,\"twE\":0,\"fi\":15"), std::string::npos);
    EXPECT_NE(json.find("\"config_file_path\":[\"eft0.plist\"]"), std::string::npos);

    // An unknown attribute on the movement line is refused, and so is a movement without any
    // frame.
    EXPECT_FALSE(effectExportJson("eft", "movement play wobble=1\nframe a.png size=2x2\n", "e", json, error));
    EXPECT_FALSE(effectExportJson("eft", "movement play\n", "e", json, error));
}

TEST(SoundMakerTest, TonesAreWrittenAndReadBack)
{
    SoundSpec spec;
    std::string error;
    ASSERT_TRUE(parseSound("# chime\ntone notes=523,0,784 note=0.1 wave=square volume=0.5 repeat=2\n", "c.sound",
                           spec, error))
        << error;
    const std::vector<float> samples = synthesize(spec);
    // Three notes played twice make six of a tenth of a second each. The 0 among the notes still
    // takes its full time.
    EXPECT_EQ(samples.size(), static_cast<size_t>(kSoundRate / 10) * 6);
    // Samples are compared exactly, so randomness or state carried from one call to the next would
    // show.
    EXPECT_EQ(samples, synthesize(spec)) << "the same bytes on every build";
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // The volume of 0.5 is the upper bound, and the lower one makes sure the result is not
    // silence.
    EXPECT_LE(peak, 0.5f);
    EXPECT_GT(peak, 0.2f);

    const std::string dir = tempFolder();
    for (const char* name : {"/c.mp3", "/c.wav"}) {
        ASSERT_TRUE(writeSound(dir + name, samples, error)) << error;
        SF_INFO info = {};
        SNDFILE* file = sf_open((dir + name).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(info.samplerate, kSoundRate);
        // An MP3 encoder pads the sound to whole blocks, so the length may be off by up to a tenth
        // of a second.
        EXPECT_NEAR(static_cast<double>(info.frames), static_cast<double>(samples.size()), kSoundRate * 0.1) << name;
        sf_close(file);
    }
    // The ending picks the file format, and one other than those written above is refused.
    EXPECT_FALSE(writeSound(dir + "/c.aiff", samples, error));
    SoundSpec noNotes, badWave;
    EXPECT_FALSE(parseSound("tone note=0.1\n", "s", noNotes, error));
    EXPECT_FALSE(parseSound("tone notes=440 wave=saw\n", "s", badWave, error));
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
} // namespace tools
} // namespace marmot
