// Version rules of the JSON export reader, the quirks of the XML and binary
// readers, and malformed files of every form.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ArmatureFileTest.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourVertex2.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/datas/MMParticleDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/ArmatureFixtures.h"

using namespace marmot::extension;

namespace {

// Feeds small handwritten files to the JSON, XML and binary readers and checks the records that
// come out. The helpers build a minimal document around the part under test,
// ArmatureFileTest::load writes and registers it, and timeline() fetches the result by name. Most
// documents use the armature "m", the movement "run" and the bone "b", and where two files in one
// test share these names, the lookup gives the records of the later one. The last test runs a
// table of malformed files and checks that nothing from them is kept.
const double kTwoPi = 6.283185307179586;

// An export with the armature "m" (bone "b"), one movement "run" whose timeline of
// "b" holds the given frames, and whatever extra root members are given.
std::string oneBoneExport(const std::string& version, const std::string& frames, const std::string& extra = "")
{
    // The version is pasted as a bare number and the frames without brackets. The extra text lands
    // in the root object behind the animations, so it must begin with its own comma.
    return R"({"armature_data":[{"name":"m","version":)" + version +
           R"(,"bone_data":[{"name":"b","x":1}]}],"animation_data":[{"name":"m","mov_data":[{"name":"run","dr":9,)"
           R"("mov_bone_data":[{"name":"b","frame_data":[)" +
           frames + "]}]}]}]" + extra + "}";
}

MMMovementBoneData* timeline(MMArmatureDataManager* manager, const char* movement = "run", const char* bone = "b")
{
    // Looks the records up afresh at each call, so the result belongs to whatever file is
    // registered at that moment. Fetch it again after loading or removing a file.
    MMAnimationData* animation = manager->getAnimationData("m");
    // A missing animation or movement gives null instead of a crash, so a test can assert on the
    // result.
    if (!animation || !animation->getMovement(movement)) return nullptr;
    return animation->getMovement(movement)->getMovementBoneData(bone);
}

using JsonExportReader = ArmatureFileTest;

TEST_F(JsonExportReader, BelowVersion03FrameLengthsBecomeStartsWithAClosingFrame)
{
    // The lengths 3, 2 and 4 add up to the starts 0, 3 and 5 and to a total of 9, where the
    // closing frame sits.
    load("v/m.ExportJson", oneBoneExport("0.25", R"({"dr":3,"x":1},{"dr":2,"x":2},{"dr":4,"x":3})"));
    MMMovementBoneData* line = timeline(manager());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->frameList->count(), 4u);
    EXPECT_EQ(line->getFrameData(0)->frameIndex, 0);
    EXPECT_EQ(line->getFrameData(1)->frameIndex, 3);
    EXPECT_EQ(line->getFrameData(2)->frameIndex, 5);
    EXPECT_FLOAT_EQ(line->duration, 9);
    EXPECT_EQ(line->getFrameData(3)->frameIndex, 9);
    EXPECT_FLOAT_EQ(line->getFrameData(3)->x, 3);
    // The closing frame is a copy of the last one, so it keeps that frame's length of 4 as well as
    // its position.
    EXPECT_EQ(line->getFrameData(3)->duration, 4);
}

TEST_F(JsonExportReader, From03FramesGiveTheirStarts)
{
    // The start 7 does not follow from the first length of 3, which shows that "fi" is used and
    // the lengths are not added up.
    load("v/m.ExportJson", oneBoneExport("0.3", R"({"fi":0,"dr":3},{"fi":7,"dr":2})"));
    MMMovementBoneData* line = timeline(manager());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->frameList->count(), 2u);
    EXPECT_EQ(line->getFrameData(1)->frameIndex, 7);
    // The length of 2 in the file is not taken over, and no closing frame is added.
    EXPECT_EQ(line->getFrameData(1)->duration, 1);
    // The timeline gets no length from its frames here, nor from the 9 that oneBoneExport gives
    // the movement.
    EXPECT_FLOAT_EQ(line->duration, 0);
}

// When two neighbouring skews lie more than half a turn apart, the earlier one is shifted by a
// full turn so that the tween takes the short way round.
TEST_F(JsonExportReader, Below10SkewsAreUnwound)
{
    load("a/m.ExportJson", oneBoneExport("0.5", R"({"fi":0,"kX":3.0,"kY":-3.0},{"fi":5,"kX":-3.0,"kY":3.0})"));
    MMMovementBoneData* line = timeline(manager());
    ASSERT_NE(line, nullptr);
    // From 3 to -3 is a step of 6, more than pi. Shifted to 3 - 6.283 = -3.283, the first frame is
    // just 0.283 away from the second.
    EXPECT_NEAR(line->getFrameData(0)->skewX, 3.0 - kTwoPi, 1e-6);
    EXPECT_NEAR(line->getFrameData(0)->skewY, -3.0 + kTwoPi, 1e-6);
    // The later frame keeps its value; the correction goes into the frame before it.
    EXPECT_FLOAT_EQ(line->getFrameData(1)->skewX, -3.0f);

    // The records behind line may go away here, so the pointer is fetched again before its next
    // use.
    manager()->removeArmatureFileInfo("a/m.ExportJson");
    load("b/m.ExportJson", oneBoneExport("1.0", R"({"fi":0,"kX":3.0},{"fi":5,"kX":-3.0})"));
    line = timeline(manager());
    ASSERT_NE(line, nullptr);
    // The same values at exactly 1.0 stay as written, so the limit itself is not unwound.
    EXPECT_FLOAT_EQ(line->getFrameData(0)->skewX, 3.0f);
}

TEST_F(JsonExportReader, ColourIsReadFromVersion11)
{
    // One frame text serves both loads, so the version alone decides whether the colour counts.
    const std::string frame = R"({"fi":0,"color":{"a":10,"r":20,"g":30,"b":40}})";
    load("a/m.ExportJson", oneBoneExport("1.0", frame));
    ASSERT_NE(timeline(manager()), nullptr);
    EXPECT_FALSE(timeline(manager())->getFrameData(0)->useColorInfo);
    // The default of 255 stands although the file says 10.
    EXPECT_EQ(timeline(manager())->getFrameData(0)->a, 255);

    load("b/m.ExportJson", oneBoneExport("1.1", frame));
    MMFrameData* read = timeline(manager())->getFrameData(0);
    EXPECT_TRUE(read->useColorInfo);
    EXPECT_EQ(read->a, 10);
    EXPECT_EQ(read->b, 40);
}

// Without "dr" the "sc" value is dropped and the scale stays 1. The binary reader differs, as
// LoopScaleAndPivotRules shows.
TEST_F(JsonExportReader, MovementScaleCountsOnlyWithALength)
{
    load("a/m.ExportJson",
         R"({"armature_data":[{"name":"m","version":1.0}],"animation_data":[{"name":"m","mov_data":[)"
         R"({"name":"noLength","sc":2},{"name":"withLength","dr":5,"sc":2}]}]})");
    MMAnimationData* animation = manager()->getAnimationData("m");
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->getMovement("noLength")->scale, 1);
    EXPECT_FLOAT_EQ(animation->getMovement("withLength")->scale, 2);
    // A movement without a loop entry loops.
    EXPECT_TRUE(animation->getMovement("noLength")->loop);
}

// The version is not kept per armature while animations are read: "m" is 1.0, but its animation
// follows the 0.2 of "n", the last one in the list.
TEST_F(JsonExportReader, AnimationsUseTheLastArmaturesVersion)
{
    load("a/m.ExportJson",
         R"({"armature_data":[{"name":"m","version":1.0},{"name":"n","version":0.2}],)"
         R"("animation_data":[{"name":"m","mov_data":[{"name":"run","mov_bone_data":[)"
         R"({"name":"b","frame_data":[{"dr":4,"fi":9}]}]}]}]})");
    MMMovementBoneData* line = timeline(manager());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->frameList->count(), 2u);  // read as version 0.2: closing frame added
    // Version 1.0 would have given the start 9 from "fi"; under 0.2 the start is counted from 0
    // and the length 4 places the closing frame.
    EXPECT_EQ(line->getFrameData(0)->frameIndex, 0);
    EXPECT_EQ(line->getFrameData(1)->frameIndex, 4);
}

TEST_F(JsonExportReader, ContentScaleScalesPositionsOnly)
{
    marmot::test::HeroExportOptions options;
    options.contentScale = 0.5f;
    load("s/hero.ExportJson", marmot::test::heroExportJson(options));
    // The fixture writes positions divided by the scale, so the records hold the model's values.
    MMArmatureData* hero = manager()->getArmatureData("hero");
    ASSERT_NE(hero, nullptr);
    // Written as 10 / 0.5 = 20 and read back as 20 * 0.5 = 10.
    EXPECT_FLOAT_EQ(hero->getBoneData("body")->x, 10);
    auto* skin = static_cast<MMSpriteDisplayData*>(hero->getBoneData("body")->getDisplayData(1));
    EXPECT_FLOAT_EQ(skin->skinData.x, -1);
    // Scale factors and skews are written and read unscaled; if the reader multiplied them too,
    // this would be 0.25.
    EXPECT_FLOAT_EQ(skin->skinData.scaleX, 0.5f);
    MMFrameData* frame = manager()->getAnimationData("hero")->getMovement("idle")->getMovementBoneData("body")->getFrameData(1);
    EXPECT_FLOAT_EQ(frame->x, 5);
    EXPECT_FLOAT_EQ(frame->skewX, 0.3f);
    auto* vertex = static_cast<MMContourVertex2*>(manager()->getTextureData("hero_body_a")->getContourData(0)->vertexList->objectAtIndex(1));
    // Contour vertices count as positions and are scaled as well.
    EXPECT_FLOAT_EQ(vertex->x, 10);
}

TEST_F(JsonExportReader, DisplaysOfEveryKind)
{
    load("fx/m.ExportJson",
         R"({"armature_data":[{"name":"m","version":1.0,"bone_data":[{"name":"b","display_data":[)"
         R"({"displayType":7,"name":"ignored"},{"displayType":2,"plist":"spark.plist"},{"name":"plain.png"}]}]}]})");
    MMBoneData* bone = manager()->getArmatureData("m")->getBoneData("b");
    ASSERT_EQ(bone->displayDataList->count(), 3u);
    auto* odd = dynamic_cast<MMSpriteDisplayData*>(bone->getDisplayData(0));
    ASSERT_NE(odd, nullptr);
    // An unknown type becomes a sprite record that keeps its number but leaves the name empty and
    // the skin at its defaults.
    EXPECT_EQ(odd->displayType, 7);
    EXPECT_EQ(odd->displayName, "");
    EXPECT_FLOAT_EQ(odd->skinData.scaleX, 1);
    auto* particle = dynamic_cast<MMParticleDisplayData*>(bone->getDisplayData(1));
    ASSERT_NE(particle, nullptr);
    // Particle files are resolved against the folder of the export, like sprite sheets.
    EXPECT_EQ(particle->displayName, "fx/spark.plist");
    // A display that names no type is taken as a sprite.
    EXPECT_EQ(bone->getDisplayData(2)->displayType, DISPLAY_SPRITE);
}

TEST_F(JsonExportReader, EasingParametersAndTexturePivotDefault)
{
    load("e/m.ExportJson",
         oneBoneExport("1.0", R"({"fi":0,"twE":-1,"twEP":[0.1,0.2,0.3,0.4]})",
                       R"(,"texture_data":[{"name":"t","width":10,"contour_data":[{"vertex":[{"x":1},{"x":2},{"x":3}]}]}])"));
    MMFrameData* frame = timeline(manager())->getFrameData(0);
    ASSERT_EQ(frame->easingParamCount, 4);
    EXPECT_FLOAT_EQ(frame->easingParams[3], 0.4f);
    EXPECT_EQ(frame->tweenEasing, -1);
    MMTextureData* texture = manager()->getTextureData("t");
    ASSERT_NE(texture, nullptr);
    // A JSON texture without a pivot gets 0, while the XML and binary readers give 0.5 in the same
    // case.
    EXPECT_FLOAT_EQ(texture->pivotX, 0);
    EXPECT_FLOAT_EQ(texture->pivotY, 0);
    marmot::MMArray* vertices = texture->getContourData(0)->vertexList;
    // The vertices 1, 2, 3 come out as 3, 2, 1, because the JSON reader turns the stored order
    // round.
    EXPECT_FLOAT_EQ(static_cast<MMContourVertex2*>(vertices->objectAtIndex(0))->x, 3);
    EXPECT_FLOAT_EQ(static_cast<MMContourVertex2*>(vertices->objectAtIndex(2))->x, 1);
}

TEST_F(JsonExportReader, SheetPathsFollowTheExportsFolder)
{
    marmot::test::HeroExportOptions options;
    // Either extension may be listed; the reader derives both the plist and the image name from
    // the one entry.
    options.spriteSheets = {"hero0.plist", "sub/hero1.png"};
    load("x/y/hero.ExportJson", marmot::test::heroExportJson(options));
    EXPECT_EQ(addedSheets, (std::vector<std::string>{"x/y/hero0.plist|x/y/hero0.png", "x/y/sub/hero1.plist|x/y/sub/hero1.png"}));
    // Cleared because the recording hooks append, and the next check compares the whole list.
    addedSheets.clear();
    load("hero.ExportJson", marmot::test::heroExportJson());
    EXPECT_EQ(addedSheets, (std::vector<std::string>{"hero0.plist|hero0.png"}));
    // A name that climbs out of the export's folder but stays in the resource
    // folders is read, as every reader reads the names its files write.
    addedSheets.clear();
    options.spriteSheets = {"../shared/hero2.plist"};
    load("x/z/hero.ExportJson", marmot::test::heroExportJson(options));
    // The folder is put in front as plain text, so the ".." stays in the path. It still resolves
    // to x/shared, inside the resource folder.
    EXPECT_EQ(addedSheets, (std::vector<std::string>{"x/z/../shared/hero2.plist|x/z/../shared/hero2.png"}));
}

TEST_F(JsonExportReader, NullSheetEntryEndsTheList)
{
    load("n/m.ExportJson", oneBoneExport("1.0", "{}", R"(,"config_file_path":["a.plist",null,"b.plist"])"));
    EXPECT_NE(manager()->getArmatureData("m"), nullptr);
    // The null stops the list without rejecting the file: "a.plist" is loaded, "b.plist" after it
    // is not, and the armature is registered.
    EXPECT_EQ(addedSheets, (std::vector<std::string>{"n/a.plist|n/a.png"}));
}

TEST_F(JsonExportReader, ExtensionsAreExactAndPathsReadOnce)
{
    const std::string text = oneBoneExport("1.0", "{}");
    // Neither the upper-case extension nor the missing one selects a reader, so both loads leave
    // the manager empty.
    load("caps/m.EXPORTJSON", text);
    load("plain/m", text);
    EXPECT_EQ(manager()->getArmatureData("m"), nullptr);
    load("json/m.json", text);
    MMArmatureData* first = manager()->getArmatureData("m");
    ASSERT_NE(first, nullptr);
    // The path is still registered, so the second read is refused and the existing record stays
    // the same object.
    EXPECT_FALSE(MMDataReaderHelper::sharedDataReaderHelper()->addDataFromFile("json/m.json"));
    EXPECT_EQ(manager()->getArmatureData("m"), first);
    // A second entry here would mean that the refused read had still noted the armature for this
    // path.
    EXPECT_EQ(manager()->getRelativeData("json/m.json")->armatures.size(), 1u);
}

using XmlReader = ArmatureFileTest;

std::string xmlDocument(const std::string& version, const std::string& bones, const std::string& movement,
                        const std::string& textures = "")
{
    // The bones, movement and textures are inserted as raw XML. The movement "run" has a fixed
    // length of 20, and the root parts are present even when empty, since a file without its
    // texture atlas is rejected.
    return "<skeleton version=\"" + version + "\"><armatures><armature name=\"m\">" + bones +
           "</armature></armatures><animations><animation name=\"m\"><mov name=\"run\" dr=\"20\">" + movement +
           "</mov></animation></animations><TextureAtlas>" + textures + "</TextureAtlas></skeleton>";
}

TEST_F(XmlReader, FramePositionsAnglesAndKeysByVersion)
{
    // Carries both pairs of position attributes with different values, so the records show which
    // pair was read.
    const std::string frame = R"(<f x="10" y="20" marmot_x="30" marmot_y="40" kX="90" kY="90" dr="5"/>)";
    load("a/m.xml", xmlDocument("1.5", R"(<b name="b"/>)", "<b name=\"b\">" + frame + "</b>"));
    MMFrameData* read = timeline(manager())->getFrameData(0);
    EXPECT_FLOAT_EQ(read->x, 10);
    // XML positions point down in y, so the reader flips the sign; "kY" is flipped in the same way
    // below.
    EXPECT_FLOAT_EQ(read->y, -20);
    // 90 degrees is pi / 2, about 1.5707964 radians.
    EXPECT_FLOAT_EQ(read->skewX, 1.5707964f);
    EXPECT_FLOAT_EQ(read->skewY, -1.5707964f);

    load("b/m.xml", xmlDocument("2.0", R"(<b name="b"/>)", "<b name=\"b\">" + frame + "</b>"));
    read = timeline(manager())->getFrameData(0);
    // From the same frame text, version 2.0 takes marmot_x and marmot_y, with y still flipped.
    EXPECT_FLOAT_EQ(read->x, 30);
    EXPECT_FLOAT_EQ(read->y, -40);
}

TEST_F(XmlReader, BlendColourEasingAndDelay)
{
    // Four frames cover four "bd" values and four "twE" texts, two of which are not usable
    // numbers.
    const std::string frames =
        R"(<f bd="8" twE="2"><colorTransform aM="100" rM="50" gM="0" bM="0" a="0" r="10" g="20" b="0"/></f>)"
        R"(<f bd="1" twE="NaN"/><f bd="3" twE="4"/><f bd="5" twE="x"/>)";
    // The second bone is there for its negative delay, which follows another rule than the delay
    // of 1.5.
    load("c/m.xml", xmlDocument("1.5", R"(<b name="b"/><b name="c"/>)",
                                "<b name=\"b\" dl=\"1.5\">" + frames + R"(</b><b name="c" dl="-0.5"><f/></b>)"));
    MMMovementBoneData* line = timeline(manager());
    ASSERT_NE(line, nullptr);
    MMFrameData* f0 = line->getFrameData(0);
    EXPECT_EQ(f0->blendFunc.src, 770u);
    EXPECT_EQ(f0->blendFunc.dst, 1u);
    EXPECT_TRUE(f0->useColorInfo);
    // The expected channels fit a percentage times 2.55 plus an offset, cut to an integer: red is
    // 50 * 2.55 + 10 = 137.5, giving 137, and alpha at 100 percent falls just short of 255, giving
    // 254.
    EXPECT_EQ(f0->a, 254);
    EXPECT_EQ(f0->r, 137);
    EXPECT_EQ(f0->g, 20);
    EXPECT_EQ(f0->b, 0);
    // The text "2" is stored as 3, while "4" further down stays 4. "NaN" and "x" both end up as 0
    // and do not reject the file.
    EXPECT_EQ(f0->tweenEasing, 3);
    EXPECT_EQ(line->getFrameData(1)->blendFunc.dst, 771u);
    EXPECT_EQ(line->getFrameData(1)->tweenEasing, 0);
    EXPECT_EQ(line->getFrameData(2)->blendFunc.src, 774u);
    EXPECT_EQ(line->getFrameData(2)->tweenEasing, 4);
    EXPECT_EQ(line->getFrameData(3)->blendFunc.dst, 769u);
    EXPECT_EQ(line->getFrameData(3)->tweenEasing, 0);
    // A delay of 1.5 is stored as 0.5, but -0.5 is kept as it is.
    EXPECT_FLOAT_EQ(line->delay, 0.5f);
    EXPECT_FLOAT_EQ(timeline(manager(), "run", "c")->delay, -0.5f);
}

TEST_F(XmlReader, RepeatedBoneKeepsTheFirstTimeline)
{
    // The two timelines of "b" differ in x, so the value 1 shows that the second neither replaced
    // the first nor was rejected.
    load("r/m.xml", xmlDocument("1.5", R"(<b name="b"/>)", R"(<b name="b"><f x="1"/></b><b name="b"><f x="2"/></b>)"));
    EXPECT_FLOAT_EQ(timeline(manager())->getFrameData(0)->x, 1);
}

TEST_F(XmlReader, ChildFramesPairWithTheParentFrameTheyStartIn)
{
    // Parent frames span 0-15 and 15-20; child frames start at 0 and 10: both lie in the first.
    load("p/m.xml",
         xmlDocument("1.5", R"(<b name="p"/><b name="b" parent="p"/>)",
                     R"(<b name="p"><f x="100" dr="15"/><f x="200" dr="5"/></b>)"
                     R"(<b name="b"><f x="110" dr="10"/><f x="110" dr="10"/></b>)"));
    MMMovementBoneData* line = timeline(manager());
    ASSERT_NE(line, nullptr);
    // Child positions become relative to the parent: 110 - 100 = 10.
    EXPECT_NEAR(line->getFrameData(0)->x, 10, 1e-4);
    // The child frame starting at 10 lies inside the parent's first frame, which ends at 15.
    // Paired by index with the second parent frame it would give 110 - 200 = -90.
    EXPECT_NEAR(line->getFrameData(1)->x, 10, 1e-4);
    EXPECT_EQ(line->getFrameData(1)->frameIndex, 10);
    // The child lengths 10 + 10 place the closing frame at 20.
    EXPECT_EQ(line->getFrameData(2)->frameIndex, 20);
}

TEST_F(XmlReader, TexturePivotAndContours)
{
    load("t/m.xml", xmlDocument("1.0", R"(<b name="b"/>)", R"(<b name="b"><f/></b>)",
                                R"(<SubTexture name="t" pX="25" pY="10" width="100" height="40">)"
                                R"(<con><con_vt x="1" y="2"/><con_vt x="3" y="4"/></con></SubTexture>)"
                                R"(<SubTexture name="bare"/>)"));
    MMTextureData* texture = manager()->getTextureData("t");
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
    // The pivot is a share of the size, with y turned round: 25 / 100 = 0.25, but 1 - 10 / 40 =
    // 0.75.
    EXPECT_FLOAT_EQ(texture->pivotY, 0.75f);
    marmot::MMArray* vertices = texture->getContourData(0)->vertexList;
    // Contour vertices are flipped in y like positions. Their order is kept, unlike in the JSON
    // form.
    EXPECT_FLOAT_EQ(static_cast<MMContourVertex2*>(vertices->objectAtIndex(0))->y, -2);
    EXPECT_FLOAT_EQ(static_cast<MMContourVertex2*>(vertices->objectAtIndex(1))->x, 3);
    // A texture without size or pivot falls back to the middle.
    EXPECT_FLOAT_EQ(manager()->getTextureData("bare")->pivotX, 0.5f);
}

using BinaryReader = ArmatureFileTest;

// Turns JSON text into the binary form, so a test can state its content readably. The order of
// members matters, because the binary reader expects some of them at fixed places.
std::string binary(const std::string& json) { return marmot::test::encodeMarmotBinary(marmot::test::marmotValueFromJson(json)); }

TEST_F(BinaryReader, ContentScaleAppliesToLaterRecordsOnly)
{
    // "content_scale" stands between the armatures and the animations on purpose; the binary
    // reader takes members in file order.
    load("s/m.csb", binary(R"({"armature_data":[{"t":"","version":1.0,"name":"m","bone_data":[{"name":"b","x":10}]}],)"
                           R"("content_scale":0.5,"animation_data":[{"name":"m","mov_data":[{"name":"run",)"
                           R"("mov_bone_data":[{"name":"b","frame_data":[{"fi":0,"x":10}]}]}]}]})"));
    ASSERT_NE(manager()->getArmatureData("m"), nullptr);
    // Read before the scale was known, so 10 stays 10, while the frame below becomes 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(manager()->getArmatureData("m")->getBoneData("b")->x, 10);
    EXPECT_FLOAT_EQ(timeline(manager())->getFrameData(0)->x, 5);
}

TEST_F(BinaryReader, LoopScaleAndPivotRules)
{
    // The armature carries a bone list even though it is empty, because one with just three
    // members is rejected.
    load("l/m.csb", binary(R"({"armature_data":[{"t":"","version":1.0,"name":"m","bone_data":[]}],)"
                           R"("animation_data":[{"name":"m","mov_data":[{"name":"zero","lp":"0"},{"name":"word","lp":"true"},)"
                           R"({"name":"empty","lp":""},{"name":"scaled","sc":2}]}],)"
                           R"("texture_data":[{"name":"t","width":4}]})"));
    MMAnimationData* animation = manager()->getAnimationData("m");
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->getMovement("zero")->loop);
    // The word "true" gives false, just as "0" does, whereas an empty text leaves the default of
    // true.
    EXPECT_FALSE(animation->getMovement("word")->loop);
    EXPECT_TRUE(animation->getMovement("empty")->loop);
    // The scale counts here although the movement has no "dr", unlike in the JSON reader.
    EXPECT_FLOAT_EQ(animation->getMovement("scaled")->scale, 2);
    EXPECT_FLOAT_EQ(manager()->getTextureData("t")->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(manager()->getTextureData("t")->width, 4);
}

TEST_F(BinaryReader, ColourAndDisplayPlaces)
{
    // The displays differ in their second member: "kind" in the first, "displayType" in the
    // second.
    load("c/m.csb", binary(R"({"armature_data":[{"t":"","version":1.1,"name":"m","bone_data":[)"
                           R"({"name":"three","color":{"a":1,"r":2,"g":3}},{"name":"four","color":{"a":1,"r":2,"g":3,"b":4}},)"
                           R"({"name":"d","display_data":[{"name":"x.png","kind":0},{"name":"y.png","displayType":0,)"
                           R"("skin_data":[{"x":3,"cX":2}]}]}]}]})"));
    MMArmatureData* armature = manager()->getArmatureData("m");
    ASSERT_NE(armature, nullptr);
    MMBoneData* three = armature->getBoneData("three");
    EXPECT_TRUE(three->useColorInfo);
    // A colour with three members sets the flag but leaves all channels at 255; the four-member
    // colour of the next bone is read.
    EXPECT_EQ(three->a, 255);
    EXPECT_EQ(three->b, 255);
    EXPECT_EQ(armature->getBoneData("four")->b, 4);
    MMBoneData* d = armature->getBoneData("d");
    ASSERT_EQ(d->displayDataList->count(), 1u);  // the display without "displayType" second is left out
    // The cast relies on displayType 0 giving a sprite record, as the name and skin checks below
    // assume.
    auto* skin = static_cast<MMSpriteDisplayData*>(d->getDisplayData(0));
    EXPECT_EQ(skin->displayName, "y.png");
    EXPECT_FLOAT_EQ(skin->skinData.x, 3);
    EXPECT_FLOAT_EQ(skin->skinData.scaleX, 2);
}

// Every malformed file logs why, registers nothing (not even its valid parts) and loads no sheet.
struct MalformedCase {
    // Shown by SCOPED_TRACE when a check fails, so the failing row of the table can be found.
    const char* what;
    // The extension picks the reader. Paths must differ between rows, as all of them are loaded
    // within one test.
    const char* path;
    // A function, so that the content is built when its row is run.
    std::function<std::string()> content;
};

class MalformedFiles : public ArmatureFileTest {};

// Passes a valid binary file and its layout to the damage function, which changes bytes in place.
// The layout is read before the damage is done, so its offsets describe the intact file.
std::string damagedHero(const std::function<void(std::string&, const marmot::test::MarmotBinaryLayout&)>& damage)
{
    std::string bytes = marmot::test::heroArmatureBinary();
    damage(bytes, marmot::test::readMarmotLayout(bytes));
    return bytes;
}

// Puts a valid armature and a sheet in front of the faulty members, so that a reader that
// registered as it went would be caught. The members must begin with a comma.
std::string withValidArmature(const std::string& members)
{
    return R"({"armature_data":[{"name":"m","version":1.0}],"config_file_path":["m.plist"])" + members + "}";
}

TEST_F(MalformedFiles, AreRejectedWhole)
{
    // The JSON rows include wrong types, missing names and numbers out of range. Two frame lengths
    // of 2000000000, for example, each fit a 32-bit integer, but their sum of 4000000000 does not.
    // Rows built with "m.plist" would also show a sheet that was loaded too early.
    const std::vector<MalformedCase> cases = {
        {"not JSON", "a.ExportJson", [] { return std::string("{ \"armature_data\": ["); }},
        {"empty JSON file", "b.ExportJson", [] { return std::string(); }},
        {"root is an array", "c.ExportJson", [] { return std::string("[1,2]"); }},
        {"armature without name", "d.ExportJson",
         [] { return std::string(R"({"armature_data":[{"version":1.0}],"animation_data":[{"name":"m"}],"config_file_path":["m.plist"]})"); }},
        {"bone name is a number", "e.ExportJson",
         [] { return std::string(R"({"armature_data":[{"name":"m","bone_data":[{"name":5}]}],"config_file_path":["m.plist"]})"); }},
        {"position is a text", "f.ExportJson",
         [] { return std::string(R"({"armature_data":[{"name":"m","bone_data":[{"name":"b","x":"ten"}]}]})"); }},
        {"bones are an object", "g.ExportJson", [] { return std::string(R"({"armature_data":[{"name":"m","bone_data":{}}]})"); }},
        {"armature is a number", "h.ExportJson", [] { return std::string(R"({"armature_data":[3]})"); }},
        {"frame start out of range", "i.ExportJson",
         [] { return withValidArmature(R"(,"animation_data":[{"name":"m","mov_data":[{"name":"r","mov_bone_data":[{"name":"b","frame_data":[{"fi":1e12}]}]}]}])"); }},
        {"easing value is a text", "j.ExportJson",
         [] { return withValidArmature(R"(,"animation_data":[{"name":"m","mov_data":[{"name":"r","mov_bone_data":[{"name":"b","frame_data":[{"twEP":["a"]}]}]}]}])"); }},
        {"frame lengths past the longest timeline", "o.ExportJson",
         [] { return oneBoneExport("0.2", R"({"dr":2000000000},{"dr":2000000000})"); }},
        {"movement without name", "k.ExportJson", [] { return withValidArmature(R"(,"animation_data":[{"name":"m","mov_data":[{"dr":3}]}])"); }},
        {"texture without name", "l.ExportJson", [] { return withValidArmature(R"(,"texture_data":[{"width":3}])"); }},
        {"sheet outside the folder", "m.ExportJson",
         [] { return std::string(R"({"armature_data":[{"name":"m"}],"config_file_path":["../../secret.plist"]})"); }},
        {"particle file outside the folder", "n.ExportJson",
         [] { return std::string(R"({"armature_data":[{"name":"m","bone_data":[{"name":"b","display_data":[{"displayType":2,"plist":"/etc/passwd"}]}]}]})"); }},
        {"not XML", "a.xml", [] { return std::string("<skeleton><armatures>"); }},
        {"XML without texture atlas", "b.xml",
         [] { return std::string(R"(<skeleton><armatures><armature name="m"/></armatures><animations/></skeleton>)"); }},
        {"XML armature without name", "c.xml",
         [] { return std::string(R"(<skeleton version="1.5"><armatures><armature><b name="b"/></armature></armatures><animations/><TextureAtlas/></skeleton>)"); }},
        {"XML animation without armature", "d.xml",
         [] { return std::string(R"(<skeleton><armatures/><animations><animation name="m"/></animations><TextureAtlas/></skeleton>)"); }},
        {"XML movement animates a missing bone", "e.xml", [] { return xmlDocument("1.5", R"(<b name="b"/>)", R"(<b name="zz"><f/></b>)"); }},
        {"XML timeline without frames", "f.xml", [] { return xmlDocument("1.5", R"(<b name="b"/>)", R"(<b name="b"/>)"); }},
        {"binary cut short", "a.csb", [] { return marmot::test::heroArmatureBinary().substr(0, 200); }},
        {"binary child count past the data", "b.csb",
         [] { return damagedHero([](std::string& b, const marmot::test::MarmotBinaryLayout& l) { b[88 + l.nodeOffset + 4] = static_cast<char>(250); }); }},
        {"binary root is not an object", "c.csb",
         [] { return damagedHero([](std::string& b, const marmot::test::MarmotBinaryLayout& l) { marmot::test::putI16(b, 88 + l.nodeOffset, -1); }); }},
        {"binary armature with three members", "d.csb", [] { return binary(R"({"armature_data":[{"t":"","version":1.0,"name":"m"}]})"); }},
        {"binary position without value", "e.csb",
         [] { return binary(R"({"armature_data":[{"t":"","version":1.0,"name":"m","bone_data":[{"name":"b","x":""}]}]})"); }},
        {"binary position is not a number", "f.csb",
         [] { return binary(R"({"armature_data":[{"t":"","version":1.0,"name":"m","bone_data":[{"name":"b","x":"abc"}]}]})"); }},
        {"binary contour vertex with one coordinate", "g.csb",
         [] { return binary(R"({"armature_data":[{"t":"","version":1.0,"name":"m","bone_data":[]}],"texture_data":[{"name":"t","contour_data":[{"vertex":[{"x":1}]}]}]})"); }},
        {"binary armature version is a word", "h.csb",
         [] { return binary(R"({"armature_data":[{"t":"","version":"new","name":"m","bone_data":[]}]})"); }},
        {"JSON text in a binary file", "i.csb", [] { return marmot::test::heroExportJson(); }},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("bad/") + c.path;
        // The log goes to standard output, so the capture must start before the load and be ended
        // below, before the next round starts a new one.
        testing::internal::CaptureStdout();
        load(path, c.content());
        const std::string log = testing::internal::GetCapturedStdout();
        // The message must name the file, so that a user can tell which of many failed to load.
        EXPECT_NE(log.find(path), std::string::npos) << log;
        EXPECT_NE(log.find("nothing registered"), std::string::npos) << log;
        // The table uses the names "m", "hero" and "t"; a new row with other names needs its own
        // check here, or it would pass unnoticed.
        EXPECT_EQ(manager()->getArmatureData("m"), nullptr);
        EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
        EXPECT_EQ(manager()->getAnimationData("m"), nullptr);
        EXPECT_EQ(manager()->getTextureData("t"), nullptr);
        // The list is not cleared between rows, so a sheet loaded by one row makes all later rows
        // fail here too; the first failure is the one to look at.
        EXPECT_TRUE(addedSheets.empty());
        // The path may have an entry, but no armature may be noted in it, or a later removal would
        // act on names this file never registered.
        EXPECT_TRUE(manager()->getRelativeData(path.c_str())->armatures.empty());
    }
}

}  // namespace
