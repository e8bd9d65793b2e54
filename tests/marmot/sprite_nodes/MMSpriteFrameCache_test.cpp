/*
 * Loads sprite sheets into the shared MMSpriteFrameCache and checks the frames, textures and log
 * lines that result. Sheets come from SpriteSheetPacker, whose own records then serve as the
 * expected geometry, or from property lists written by hand where odd or broken input is wanted.
 * Each test puts files into the fixture's resource folder, loads them by relative name and looks
 * frames up by name. The cache keeps frames and loaded file names between calls, so loops that
 * reuse names purge it before every round. Refusals are checked through captured standard output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sprite_test_support.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/textures/MMTexture2D.h"
#include "tests/support/ImageWriter.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;

namespace {

// Supplies the sheet that the format tests share, with one frame for each kind of packing: as it
// is, trimmed, and trimmed with optional rotation and two aliases.
class SpriteFrameCacheTest : public test::SpriteCachesTest {
protected:
    // Three frames: plain, trimmed (clear border 3 on a 16x12 image), and trimmed + rotated.
    tools::SpriteSheetPacker makePacker(bool rotate)
    {
        tools::SpriteSheetPacker p;
        p.addSolidFrame("plain.png", 8, 8, 255, 0, 0, 255);
        // The image starts fully clear. The loops make columns 9 to 14 of rows 2 to 6 opaque
        // green, byte 1 being green and byte 3 alpha, so trimming leaves 6x5. The block lies off
        // centre on purpose for the checks: both offsets come out non-zero.
        std::vector<uint8_t> px(16 * 12 * 4, 0);
        for (int y = 2; y < 7; ++y)
            for (int x = 9; x < 15; ++x) px[(y * 16 + x) * 4 + 1] = px[(y * 16 + x) * 4 + 3] = 255;
        p.addFrame("trimmed.png", 16, 12, px, {true, false, {}});
        tools::SpriteSheetFrameOptions turned;
        turned.trim = true;
        // Callers choose this because the sheets of formats 0 and 1 are packed here without
        // rotation.
        turned.rotate = rotate;
        turned.aliases = {"turned_alias", "other_alias"};
        p.addSolidFrame("turned.png", 10, 6, 0, 0, 255, 255, 1, turned);
        // A fatal ASSERT needs a function that returns void, and this one returns the packer, so a
        // failure is recorded and the test goes on.
        EXPECT_TRUE(p.pack());
        return p;
    }

    std::string sheetPath(const std::string& name) { return fixture.resourcePath("sheets/" + name); }
};

// Compares a loaded frame with what the packer recorded for it, all in pixels. The null check
// returns from this helper alone, which is enough to guard the reads after it; the frame's name
// goes into each message because callers run this in a loop.
void expectFrameMatches(MMSpriteFrame* frame, const tools::SpriteSheetFrame& packed, bool rotated)
{
    ASSERT_NE(frame, nullptr) << packed.name;
    // Width and height are the ones before rotation, for rotated frames too; the turn is told by
    // the flag checked next.
    EXPECT_TRUE(frame->getRectInPixels().equals(MMRectMake(packed.x, packed.y, packed.width, packed.height)))
        << packed.name << " rect " << frame->getRectInPixels().origin.x << "," << frame->getRectInPixels().origin.y
        << " " << frame->getRectInPixels().size.width << "x" << frame->getRectInPixels().size.height;
    EXPECT_EQ(frame->isRotated(), rotated) << packed.name;
    EXPECT_TRUE(frame->getOffsetInPixels().equals(MMPointMake(packed.offsetX, packed.offsetY))) << packed.name;
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(MMSizeMake(packed.sourceWidth, packed.sourceHeight)))
        << packed.name;
}

} // namespace

TEST_F(SpriteFrameCacheTest, SheetsOfAllFourFormatsLoad)
{
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        bool rotate = format >= 2;
        tools::SpriteSheetPacker packer = makePacker(rotate);
        std::string base = "f" + std::to_string(format);
        ASSERT_TRUE(packer.writeFiles(fixture.resourcePath("sheets"), base, format));

        // The sheets of all rounds use the same frame names, and a name already held keeps its
        // first frame. Without the purge, later rounds would be checking the frames of format 0.
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        frames()->addSpriteFramesWithFile(("sheets/" + base + ".plist").c_str());
        // The count is three for format 3 as well, so its two aliases are not counted as frames.
        ASSERT_EQ(frames()->frameCount(), 3u);
        EXPECT_TRUE(frames()->isFileLoaded("sheets/" + base + ".plist"));

        for (const tools::SpriteSheetFrame& packed : packer.frames()) {
            MMSpriteFrame* frame = frames()->spriteFrameByName(packed.name.c_str());
            // The expected flag is the rotation asked of the packer for this frame, so a frame
            // that was not to be turned must come back unrotated in every format.
            expectFrameMatches(frame, packed, packed.options.rotate);
            ASSERT_NE(frame->getTexture(), nullptr);
            EXPECT_EQ(frame->getTexture()->getPixelsWide(), static_cast<unsigned>(packer.sheetWidth()));
        }
        // The trimmed frame: 6x5 opaque pixels at (9, 2) of a 16x12 image.
        const tools::SpriteSheetFrame* t = packer.frame("trimmed.png");
        EXPECT_EQ(t->width, 6);
        EXPECT_EQ(t->height, 5);
        EXPECT_FLOAT_EQ(t->offsetX, 4.0f);   // centre 12 vs 8
        // Image rows count downwards but offsets count upwards: the block's centre is 4.5 rows
        // from the top, above the middle at 6, which gives plus 1.5.
        EXPECT_FLOAT_EQ(t->offsetY, 1.5f);   // centre 4.5 from the top vs 6

        MMSpriteFrame* aliased = frames()->spriteFrameByName("turned_alias");
        if (format == 3) {
            // The same pointer is expected, so an alias leads to the one frame object and not to a
            // copy of it.
            EXPECT_EQ(aliased, frames()->spriteFrameByName("turned.png"));
            EXPECT_EQ(frames()->spriteFrameByName("other_alias"), aliased);
        } else {
            // The other three formats give no aliases, and asking for one is answered with null.
            EXPECT_EQ(aliased, nullptr);
        }
    }
}

TEST_F(SpriteFrameCacheTest, FormatTwoRotatedFrameKeepsItsUnrotatedSizeAndScaleFactorGivesPoints)
{
    tools::SpriteSheetPacker packer = makePacker(true);
    ASSERT_TRUE(packer.writeFiles(fixture.resourcePath("sheets"), "rot", 2));
    // The factor is 2 only while the sheet loads. The sizes in points checked below are still
    // halved after it is back at 1, so they must have been worked out during the load.
    MMDirector::sharedDirector()->setContentScaleFactor(2.0f);
    frames()->addSpriteFramesWithFile("sheets/rot.plist");
    MMDirector::sharedDirector()->setContentScaleFactor(1.0f);

    MMSpriteFrame* f = frames()->spriteFrameByName("turned.png");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isRotated());
    const tools::SpriteSheetFrame* p = packer.frame("turned.png");
    EXPECT_TRUE(f->getRectInPixels().size.equals(MMSizeMake(8, 4)));  // 10x6 minus a border of 1
    // The trimmed 8x4 pixels become 4x2 points, and the position in the sheet is halved in the
    // same way. The untrimmed 10x6 becomes 5x3.
    EXPECT_TRUE(f->getRect().equals(MMRectMake(p->x / 2.0f, p->y / 2.0f, 4, 2)));
    EXPECT_TRUE(f->getOriginalSize().equals(MMSizeMake(5, 3)));
}

TEST_F(SpriteFrameCacheTest, HandWrittenFormatZeroWithoutMetadata)
{
    // No metadata: format 0, texture = plist name with ".png".
    fixture.writeResource("sheets/old.png", test::encodePng(test::solidRGBA(32, 32, 1, 2, 3, 255), 32, 32, true));
    // Frame a has every key and a negative original width, frame b has none, and frame c carries
    // sizes at and beyond the edge of an int.
    fixture.writeResource("sheets/old.plist",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<plist version=\"1.0\"><dict><key>frames</key><dict>"
                          "<key>a</key><dict><key>x</key><real>2</real><key>y</key><real>3</real>"
                          "<key>width</key><real>10</real><key>height</key><real>11</real>"
                          "<key>offsetX</key><real>-1.5</real><key>offsetY</key><real>2</real>"
                          "<key>originalWidth</key><integer>-12</integer><key>originalHeight</key>"
                          "<integer>14</integer></dict>"
                          "<key>b</key><dict></dict>"
                          // The untrimmed size at the int's lowest value and past it.
                          "<key>c</key><dict><key>originalWidth</key><integer>-2147483648</integer>"
                          "<key>originalHeight</key><integer>-99999999999</integer></dict>"
                          "</dict></dict></plist>");
    frames()->addSpriteFramesWithFile("sheets/old.plist");
    MMSpriteFrame* a = frames()->spriteFrameByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->getRectInPixels().equals(MMRectMake(2, 3, 10, 11)));
    EXPECT_TRUE(a->getOffsetInPixels().equals(MMPointMake(-1.5f, 2)));
    // The width was written as -12: the sign is dropped and only the magnitude counts.
    EXPECT_TRUE(a->getOriginalSizeInPixels().equals(MMSizeMake(12, 14)));
    EXPECT_FALSE(a->isRotated());
    // Missing keys read as zero.
    MMSpriteFrame* b = frames()->spriteFrameByName("b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->getRectInPixels().equals(MMRectZero));
    // Asking the texture cache for the same path gives the same pointer, which shows that the name
    // was derived from the plist and that the image was loaded through the shared cache.
    EXPECT_EQ(a->getTexture(), MMTextureCache::sharedTextureCache()->addImage("sheets/old.png"));
    MMSpriteFrame* c = frames()->spriteFrameByName("c");
    ASSERT_NE(c, nullptr);
    // The magnitude of the lowest int is 2147483648, one more than an int can hold, so the sign
    // has to be dropped in a wider type. A float holds this power of two exactly.
    EXPECT_EQ(c->getOriginalSizeInPixels().width, 2147483648.0f);
    // The value written is far below an int's range and ends at its lowest value, hence the same
    // magnitude as the width.
    EXPECT_EQ(c->getOriginalSizeInPixels().height, 2147483648.0f);
}

TEST_F(SpriteFrameCacheTest, LoadOnceFirstSheetKeepsNamesRemoveAndReload)
{
    tools::SpriteSheetPacker one;
    one.addSolidFrame("shared.png", 4, 4, 255, 0, 0, 255);
    one.addSolidFrame("one.png", 4, 4, 255, 0, 0, 255);
    ASSERT_TRUE(one.pack());
    ASSERT_TRUE(one.writeFiles(fixture.resourcePath("sheets"), "one", 1));
    tools::SpriteSheetPacker two;
    // The same name with another size and colour, so the second sheet competes with the first for
    // it.
    two.addSolidFrame("shared.png", 6, 6, 0, 255, 0, 255);
    ASSERT_TRUE(two.pack());
    ASSERT_TRUE(two.writeFiles(fixture.resourcePath("sheets"), "two", 1));

    frames()->addSpriteFramesWithFile("sheets/one.plist");
    MMSpriteFrame* shared = frames()->spriteFrameByName("shared.png");
    ASSERT_NE(shared, nullptr);
    frames()->addSpriteFramesWithFile("sheets/two.plist");
    // The pointer is unchanged: a later sheet does not replace a name already held, and sprites
    // using the first frame are not affected.
    EXPECT_EQ(frames()->spriteFrameByName("shared.png"), shared);
    // The two are shared.png and one.png, as the second sheet brought no new name.
    EXPECT_EQ(frames()->frameCount(), 2u);

    // A second load of the same name adds nothing even after a frame went away.
    frames()->removeSpriteFrameByName("one.png");
    EXPECT_EQ(frames()->spriteFrameByName("one.png"), nullptr);

    // One of the sheet's names, one.png, is gone already, so the removal has to cope with a name
    // that is no longer held.
    frames()->removeSpriteFramesFromFile("sheets/one.plist");
    EXPECT_EQ(frames()->spriteFrameByName("shared.png"), nullptr);
    EXPECT_FALSE(frames()->isFileLoaded("sheets/one.plist"));
    // The removal also cleared the loaded mark, so this call reads the sheet again and brings back
    // both frames, including the one that was removed singly.
    frames()->addSpriteFramesWithFile("sheets/one.plist");
    EXPECT_NE(frames()->spriteFrameByName("shared.png"), nullptr);
    EXPECT_NE(frames()->spriteFrameByName("one.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, PackerTakesPngFrames)
{
    // An opaque 5x3 PNG without alpha and one with a clear border come out as packed frames.
    tools::SpriteSheetPacker p;
    ASSERT_TRUE(p.addPngFrame("rgb.png", test::encodePng(test::solidRGBA(5, 3, 10, 20, 30, 255), 5, 3, false)));
    std::string path = fixture.writeResource(
        "art/ring.png", test::encodePng(test::quadrantImage(4), 16, 16, true));
    ASSERT_TRUE(p.addPngFile("ring.png", path, {true, true, {}}));
    // A refused image must leave the packer usable: packing and writing below still have to
    // succeed with the two good frames.
    EXPECT_FALSE(p.addPngFrame("bad.png", "not a png"));
    EXPECT_FALSE(p.addPngFile("none.png", fixture.resourcePath("art/none.png")));
    ASSERT_TRUE(p.pack());
    ASSERT_TRUE(p.writeFiles(fixture.resourcePath("sheets"), "png", 3));
    frames()->addSpriteFramesWithFile("sheets/png.plist");
    MMSpriteFrame* rgb = frames()->spriteFrameByName("rgb.png");
    ASSERT_NE(rgb, nullptr);
    EXPECT_TRUE(rgb->getOriginalSizeInPixels().equals(MMSizeMake(5, 3)));
    // A pixel's offset in the sheet is (y * width + x) * 4. In a sheet 64 wide, a frame at (2, 1)
    // would start at byte 264.
    const uint8_t* px = &p.sheetRGBA()[(p.frame("rgb.png")->y * p.sheetWidth() + p.frame("rgb.png")->x) * 4];
    EXPECT_EQ(px[0], 10);
    // The source image had no alpha channel, so the packer has to fill in full opacity.
    EXPECT_EQ(px[3], 255);
    MMSpriteFrame* ring = frames()->spriteFrameByName("ring.png");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isRotated());
    // Trimming takes the 16x16 image down to 12x12. A square has the same size when turned, so the
    // rotation is checked by the flag above.
    EXPECT_TRUE(ring->getRectInPixels().size.equals(MMSizeMake(12, 12)));
}

TEST_F(SpriteFrameCacheTest, MissingTextureAddsNothingAndIsRetriedLater)
{
    tools::SpriteSheetPacker p;
    p.addSolidFrame("x.png", 4, 4, 255, 0, 0, 255);
    ASSERT_TRUE(p.pack());
    // Only the property list exists at first; the texture it names is written further down.
    fixture.writeResource("sheets/late.plist", p.plist(2, "late.png"));
    frames()->addSpriteFramesWithFile("sheets/late.plist");
    EXPECT_EQ(frames()->frameCount(), 0u);
    // The sheet must not be marked as loaded after this failure, because the mark would make the
    // second call below skip it.
    EXPECT_FALSE(frames()->isFileLoaded("sheets/late.plist"));

    fixture.writeResource("sheets/late.png", p.png());
    frames()->addSpriteFramesWithFile("sheets/late.plist");
    EXPECT_NE(frames()->spriteFrameByName("x.png"), nullptr);
}

// A sprite asked for by a name no loaded sheet holds is null. A screen may
// ask for it on every frame: the log tells each name once, and only an
// observer (a check's) hears of every ask; without one nothing is kept.
TEST_F(SpriteFrameCacheTest, AMissingFrameIsNullToldOncePerName)
{
    std::vector<std::string> heard;
    testing::internal::CaptureStdout();
    // Fifty rounds ask for both names before an observer is set, so each name is logged here for
    // the first time and then repeated 49 times.
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_EQ(MMSprite::createWithSpriteFrameName("missing/once.png"), nullptr);
        EXPECT_EQ(MMSprite::createWithSpriteFrameName("missing/twice.png"), nullptr);
    }
    // The lambda holds a reference to a local vector, so the observer has to be taken off again
    // before the test ends.
    MMSpriteFrameCache::setMissingFrameObserver([&heard](const std::string& name) { heard.push_back(name); });
    EXPECT_EQ(MMSprite::createWithSpriteFrameName("missing/once.png"), nullptr);
    // A plain lookup in the cache is neither logged nor reported. Only the request for a sprite
    // counts as an ask, which is how code can test for a frame quietly.
    EXPECT_EQ(frames()->spriteFrameByName("missing/unasked.png"), nullptr);
    MMSpriteFrameCache::setMissingFrameObserver(nullptr);
    EXPECT_EQ(MMSprite::createWithSpriteFrameName("missing/twice.png"), nullptr);
    const std::string said = testing::internal::GetCapturedStdout();
    for (const char* name : {"missing/once.png", "missing/twice.png"}) {
        const std::string line = std::string("no sprite frame named ") + name;
        const size_t first = said.find(line);
        EXPECT_NE(first, std::string::npos) << said;
        // One occurrence is required and a second is forbidden. The message is cut to 2000
        // characters, since a failure would mean a line for every ask.
        EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said.substr(0, 2000);
    }
    EXPECT_EQ(said.find("unasked"), std::string::npos);
    // The observer hears once.png although its log line was spent long before. The asks made
    // before it was set and after it was taken off are missing, so nothing was stored for it.
    EXPECT_EQ(heard, std::vector<std::string>{"missing/once.png"});
}

TEST_F(SpriteFrameCacheTest, MalformedSheetsAreRefusedWithALogLine)
{
    // The texture is valid and has the name a sheet without metadata would use, so a refusal can
    // only come from the property list.
    fixture.writeResource("sheets/bad.png", test::encodePng(test::solidRGBA(4, 4, 1, 2, 3, 255), 4, 4, true));
    struct Case {
        const char* what;
        std::string content;
        const char* logged;
    };
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    // Each case breaks the sheet one level deeper, from the file as a whole to the frames, the
    // format and a single frame. The g after \x89 is no hex digit, so the escape ends there.
    const Case cases[] = {
        {"not a property list", "\x89garbage<<<", "could not be read"},
        {"truncated", head + "<key>frames</key><dict><key>a</key>", "could not be read"},
        {"array at the top", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", "could not be read"},
        {"frames not a dictionary", head + "<key>frames</key><string>x</string></dict></plist>",
         "is not a dictionary"},
        {"unknown format",
         head + "<key>metadata</key><dict><key>format</key><integer>7</integer></dict>"
                "<key>frames</key><dict><key>a</key><dict/></dict></dict></plist>",
         "format 7 is not supported"},
        {"frame not a dictionary", head + "<key>frames</key><dict><key>a</key><string>1</string></dict></dict></plist>",
         "frame a of a sprite sheet is not a dictionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.writeResource("sheets/bad.plist", c.content);
        // Starts every case from an empty cache, so that the count of zero speaks for this sheet
        // alone.
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        testing::internal::CaptureStdout();
        frames()->addSpriteFramesWithFile("sheets/bad.plist");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(frames()->frameCount(), 0u);
        EXPECT_NE(out.find(c.logged), std::string::npos) << out;
        // Removing by an unreadable sheet is harmless too.
        frames()->removeSpriteFramesFromFile("sheets/bad.plist");
    }
    testing::internal::CaptureStdout();
    frames()->addSpriteFramesWithFile("sheets/absent.plist");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("sheets/absent.plist could not be read"), std::string::npos);
    EXPECT_EQ(frames()->spriteFrameByName("anything"), nullptr);
}

TEST_F(SpriteFrameCacheTest, FrameCopyKeepsGeometryAndTexture)
{
    fixture.writeResource("img.png", test::encodePng(test::solidRGBA(8, 8, 1, 2, 3, 255), 8, 8, true));
    MMTexture2D* tex = MMTextureCache::sharedTextureCache()->addImage("img.png");
    ASSERT_NE(tex, nullptr);
    MMSpriteFrame* f = MMSpriteFrame::createWithTexture(tex, MMRectMake(1, 2, 3, 4), true, MMPointMake(1, -1),
                                                        MMSizeMake(5, 6));
    // The copy belongs to the caller and is released below, while the frame from createWithTexture
    // is not released here. Both frames point to the same texture.
    MMSpriteFrame* c = static_cast<MMSpriteFrame*>(f->copy());
    EXPECT_EQ(c->getTexture(), tex);
    EXPECT_TRUE(c->getRect().equals(f->getRect()));
    EXPECT_TRUE(c->isRotated());
    EXPECT_TRUE(c->getOffset().equals(MMPointMake(1, -1)));
    EXPECT_TRUE(c->getOriginalSize().equals(MMSizeMake(5, 6)));
    c->release();

    // A frame named by file loads its texture on demand without keeping it.
    MMSpriteFrame* byName = new MMSpriteFrame();
    byName->initWithTextureFilename("img.png", MMRectMake(0, 0, 8, 8), false, MMPointZero, MMSizeMake(8, 8));
    // The file is already in the texture cache from the start of the test, so loading on demand
    // must give that very texture.
    EXPECT_EQ(byName->getTexture(), tex);
    byName->release();
}

// The texture a sheet names, and the sheets an animation list names, are
// looked up inside the resource folders only: a name written from the root or
// one that climbs out of them is refused with a log line. The files named
// exist beside the resource folder, so a reader that followed the names would
// find them.
TEST_F(SpriteFrameCacheTest, NamesOutsideTheResourceTreeAreRefused)
{
    tools::SpriteSheetPacker p;
    p.addSolidFrame("outside.png", 4, 4, 255, 0, 0, 255);
    ASSERT_TRUE(p.pack());
    const std::string outside = fixture.root() + "/outside";
    // Both files are complete and the list names the image next to it, so following either name
    // would really produce the frame outside.png.
    test::writeFile(outside + "/sheet.png", p.png());
    test::writeFile(outside + "/sheet.plist", p.plist(2, "sheet.png"));

    // The first name is absolute. The second is relative to the sheet's own folder: one step up
    // from sheets reaches the resource folder, the next the fixture's root, and from there
    // outside.
    struct Case {
        const char* plist;
        std::string texture;
        const char* logged;
    } cases[] = {
        {"top.plist", outside + "/sheet.png", "refused: absolute paths are not allowed"},
        {"sheets/climbing.plist", "../../outside/sheet.png", "refused: it leaves the resource tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        fixture.writeResource(c.plist, p.plist(2, c.texture));
        testing::internal::CaptureStdout();
        frames()->addSpriteFramesWithFile(c.plist);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(frames()->spriteFrameByName("outside.png"), nullptr);
        // The log has to quote the name as the sheet wrote it, so that the faulty entry can be
        // found.
        EXPECT_NE(out.find("MMSpriteFrameCache: texture \"" + c.texture + "\""), std::string::npos) << out;
        EXPECT_NE(out.find(c.logged), std::string::npos) << out;
    }

    // The animations are left empty, so the list does nothing but name a sheet, again two steps up
    // from its own folder.
    fixture.writeResource("anim/list.plist",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>properties</key><dict>"
                          "<key>spritesheets</key><array><string>../../outside/sheet.plist</string></array></dict>"
                          "<key>animations</key><dict/></dict></plist>");
    // The frame cache is emptied once more, so finding outside.png afterwards could only mean that
    // the animation list had loaded the sheet.
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    testing::internal::CaptureStdout();
    animations()->addAnimationsWithFile("anim/list.plist");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(frames()->spriteFrameByName("outside.png"), nullptr);
    EXPECT_NE(out.find("MMAnimationCache: sprite sheet \"../../outside/sheet.plist\""), std::string::npos) << out;
}
