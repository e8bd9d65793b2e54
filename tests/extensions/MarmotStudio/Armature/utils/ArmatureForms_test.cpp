// The three file forms of one armature give the same records, except where the
// forms differ by design: the XML form reads no rest transforms, skins, version,
// texture sizes or easing parameters, and gives child frames in world space.

#include <gtest/gtest-spi.h>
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
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "tests/support/ArmatureFixtures.h"

using namespace marmot::extension;
using marmot::MMDictElement;

namespace {

// Loads one hero model from JSON, plain binary, packed binary and XML files and checks field by
// field that the registered records agree. loadForm writes a file, retains the records the manager
// hands out in a Loaded and unregisters the file, so several forms can be held side by side.
// compareAll then walks two such sets; its Form argument says which form the second set was read
// from, and for XML the missing fields are checked against defaults. The last test feeds the
// comparison unequal records through failuresOf to show that it can fail.
const float kTolerance = 2e-4f;

// The records one file registered, kept alive after the file is removed again.
struct Loaded {
    // Holds one entry for each retain made by keep(). The raw pointers below own nothing and rely
    // on this list to keep their records alive.
    std::vector<marmot::MMObject*> held;
    MMArmatureData* hero = nullptr;
    MMArmatureData* weapon = nullptr;
    MMAnimationData* heroAnimation = nullptr;
    MMAnimationData* weaponAnimation = nullptr;
    std::vector<MMTextureData*> textures;

    Loaded() = default;
    // Copying is deleted because two copies of the list would release the same records twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    // The member initialisers run first, so the list is empty here and the swap in the assignment
    // leaves the source with nothing to release.
    Loaded(Loaded&& other) noexcept { *this = std::move(other); }
    Loaded& operator=(Loaded&& other) noexcept
    {
        // Swapping rather than copying hands the old references of this object to the source,
        // whose destructor releases them. The plain pointers below are copied, so the source still
        // points at records it no longer keeps alive.
        std::swap(held, other.held);
        hero = other.hero;
        weapon = other.weapon;
        heroAnimation = other.heroAnimation;
        weaponAnimation = other.weaponAnimation;
        textures = other.textures;
        return *this;
    }
    ~Loaded()
    {
        // Balances the retains of keep(); a record no one else retains goes away here.
        for (marmot::MMObject* object : held) object->release();
    }

    template <typename T>
    T* keep(T* object)
    {
        // A failed lookup passes through as null without being held. It surfaces later in the
        // ASSERT_NE checks of the compare functions instead of crashing here.
        if (object) {
            object->retain();
            held.push_back(object);
        }
        return object;
    }
};

// Names the form of the second record set in a comparison. Json and Binary are treated alike; the
// compare functions branch just on Xml.
enum class Form { Json, Binary, Xml };

class ArmatureForms : public ArmatureFileTest {
protected:
    // Reads one file and returns its records with their own references. Records a file does not
    // register come back as null, so callers must check before using them directly.
    Loaded loadForm(const std::string& path, const std::string& bytes)
    {
        load(path, bytes);
        Loaded loaded;
        loaded.hero = loaded.keep(manager()->getArmatureData("hero"));
        loaded.weapon = loaded.keep(manager()->getArmatureData("weapon"));
        loaded.heroAnimation = loaded.keep(manager()->getAnimationData("hero"));
        loaded.weaponAnimation = loaded.keep(manager()->getAnimationData("weapon"));
        // The order of the names is fixed, and a missing texture keeps its slot as null, so index
        // i means the same texture in each Loaded that compareAll pairs up.
        for (const char* name : {"hero_body_a", "hero_body_b", "weapon_blade"}) {
            loaded.textures.push_back(loaded.keep(manager()->getTextureData(name)));
        }
        // Must come after the keep() calls, which hold the records past the removal. It also lets
        // the same path be read again, which the version loops below depend on, since a path that
        // is still registered is refused.
        manager()->removeArmatureFileInfo(path.c_str());
        return loaded;
    }
};

// Compares raw values, so angles a full turn apart count as different. The tolerance leaves room
// for rounding, as XML angles are converted from degrees and child frames are converted from world
// space.
void expectSamePose(const MMBaseData& a, const MMBaseData& b)
{
    EXPECT_NEAR(a.x, b.x, kTolerance);
    EXPECT_NEAR(a.y, b.y, kTolerance);
    EXPECT_NEAR(a.skewX, b.skewX, kTolerance);
    EXPECT_NEAR(a.skewY, b.skewY, kTolerance);
    EXPECT_NEAR(a.scaleX, b.scaleX, kTolerance);
    EXPECT_NEAR(a.scaleY, b.scaleY, kTolerance);
}

// Colour channels are compared exactly, together with the flag that says whether a colour was read
// at all.
void expectSameColour(const MMBaseData& a, const MMBaseData& b)
{
    EXPECT_EQ(a.useColorInfo, b.useColorInfo);
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
}

// Null records end this function by ASSERT_NE, but not the calling test, so the other comparisons
// in compareAll still run and report.
void compareArmature(MMArmatureData* a, MMArmatureData* b, Form form)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE("armature " + a->name);
    EXPECT_EQ(a->name, b->name);
    if (form != Form::Xml) {
        EXPECT_FLOAT_EQ(a->dataVersion, b->dataVersion);
    } else {
        EXPECT_FLOAT_EQ(b->dataVersion, 0.1f);  // the XML form has no armature version
    }
    // Equal counts plus a lookup of each bone of a in b make the check work both ways: an extra
    // bone in b changes the count, a renamed one fails the lookup.
    ASSERT_EQ(a->boneDataDic->count(), b->boneDataDic->count());
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(a->boneDataDic, element)
    {
        MMBoneData* boneA = static_cast<MMBoneData*>(element->getObject());
        MMBoneData* boneB = b->getBoneData(boneA->name.c_str());
        ASSERT_NE(boneB, nullptr) << boneA->name;
        SCOPED_TRACE("bone " + boneA->name);
        EXPECT_EQ(boneA->parentName, boneB->parentName);
        EXPECT_EQ(boneA->zOrder, boneB->zOrder);
        if (form != Form::Xml) {
            expectSamePose(*boneA, *boneB);
            expectSameColour(*boneA, *boneB);
        } else {
            expectSamePose(MMBaseData(), *boneB);  // rest transforms are not in the XML form
        }
        // Asserted before the loop, since i runs over the displays of a and is used as an index
        // into b too.
        ASSERT_EQ(boneA->displayDataList->count(), boneB->displayDataList->count());
        for (unsigned int i = 0; i < boneA->displayDataList->count(); ++i) {
            MMDisplayData* displayA = boneA->getDisplayData(static_cast<int>(i));
            MMDisplayData* displayB = boneB->getDisplayData(static_cast<int>(i));
            EXPECT_EQ(displayA->displayType, displayB->displayType);
            EXPECT_EQ(displayA->displayName, displayB->displayName);
            auto* spriteA = dynamic_cast<MMSpriteDisplayData*>(displayA);
            auto* spriteB = dynamic_cast<MMSpriteDisplayData*>(displayB);
            // Both must be sprites or neither, so spriteB can be dereferenced below whenever
            // spriteA is set. Other kinds of display have no skin to compare.
            ASSERT_EQ(spriteA == nullptr, spriteB == nullptr);
            // For XML the skin must hold the default pose of a fresh MMBaseData, whatever the JSON
            // skin says.
            if (spriteA) expectSamePose(form == Form::Xml ? MMBaseData() : spriteA->skinData, spriteB->skinData);
        }
    }
}

// Descends from movements to bone timelines to frames. The nested traces name the movement,
// timeline and frame index in a failure message.
void compareAnimation(MMAnimationData* a, MMAnimationData* b, Form form)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE("animation " + a->name);
    EXPECT_EQ(a->name, b->name);
    // Compares the lists with their order. The loop below follows the names of a, so a movement
    // found in b alone is reported by this line.
    EXPECT_EQ(a->movementNames, b->movementNames);
    for (const std::string& name : a->movementNames) {
        MMMovementData* movA = a->getMovement(name.c_str());
        MMMovementData* movB = b->getMovement(name.c_str());
        ASSERT_NE(movB, nullptr) << name;
        SCOPED_TRACE("movement " + name);
        EXPECT_EQ(movA->duration, movB->duration);
        EXPECT_FLOAT_EQ(movA->scale, movB->scale);
        EXPECT_EQ(movA->durationTo, movB->durationTo);
        EXPECT_EQ(movA->durationTween, movB->durationTween);
        EXPECT_EQ(movA->loop, movB->loop);
        EXPECT_EQ(movA->tweenEasing, movB->tweenEasing);
        // The same two-way check as for bones: equal counts here, then a lookup by name for each
        // timeline.
        ASSERT_EQ(movA->movementBoneDataDic->count(), movB->movementBoneDataDic->count());
        MMDictElement* element = nullptr;
        MMDICT_FOREACH(movA->movementBoneDataDic, element)
        {
            auto* lineA = static_cast<MMMovementBoneData*>(element->getObject());
            MMMovementBoneData* lineB = movB->getMovementBoneData(lineA->name.c_str());
            ASSERT_NE(lineB, nullptr) << lineA->name;
            SCOPED_TRACE("timeline " + lineA->name);
            EXPECT_FLOAT_EQ(lineA->delay, lineB->delay);
            EXPECT_FLOAT_EQ(lineA->scale, lineB->scale);
            EXPECT_FLOAT_EQ(lineA->duration, lineB->duration);
            // Frames are paired by position, so the lists must have the same length. The closing
            // frame added for old versions is counted too.
            ASSERT_EQ(lineA->frameList->count(), lineB->frameList->count());
            for (int i = 0; i < static_cast<int>(lineA->frameList->count()); ++i) {
                SCOPED_TRACE("frame " + std::to_string(i));
                MMFrameData* fa = lineA->getFrameData(i);
                MMFrameData* fb = lineB->getFrameData(i);
                EXPECT_EQ(fa->frameIndex, fb->frameIndex);
                EXPECT_EQ(fa->duration, fb->duration);
                // Holds for XML as well: its world-space child frames must come out relative to
                // the parent, as in the other forms.
                expectSamePose(*fa, *fb);
                expectSameColour(*fa, *fb);
                EXPECT_EQ(fa->zOrder, fb->zOrder);
                EXPECT_EQ(fa->tweenEasing, fb->tweenEasing);
                EXPECT_EQ(fa->isTween, fb->isTween);
                EXPECT_EQ(fa->displayIndex, fb->displayIndex);
                EXPECT_EQ(fa->blendFunc.src, fb->blendFunc.src);
                EXPECT_EQ(fa->blendFunc.dst, fb->blendFunc.dst);
                EXPECT_EQ(fa->eventName, fb->eventName);
                if (form != Form::Xml) {
                    // Equal counts keep index p within the parameters of both frames.
                    ASSERT_EQ(fa->easingParamCount, fb->easingParamCount);
                    for (int p = 0; p < fa->easingParamCount; ++p) {
                        EXPECT_FLOAT_EQ(fa->easingParams[p], fb->easingParams[p]);
                    }
                }
            }
        }
    }
}

void compareTexture(MMTextureData* a, MMTextureData* b, Form form)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE("texture " + a->name);
    // The pivot is compared for XML too, where it is computed from the size; 25 in a width of 100
    // gives 0.25, for example.
    EXPECT_NEAR(a->pivotX, b->pivotX, 1e-5);
    EXPECT_NEAR(a->pivotY, b->pivotY, 1e-5);
    if (form != Form::Xml) {
        EXPECT_FLOAT_EQ(a->width, b->width);
        EXPECT_FLOAT_EQ(a->height, b->height);
    } else {
        EXPECT_FLOAT_EQ(b->width, 0);  // the XML reader only derives the pivot from the size
    }
    // Contours and their vertices are paired by index, so a reader that returned the vertices in
    // the opposite order would fail even with the right points.
    ASSERT_EQ(a->contourDataList->count(), b->contourDataList->count());
    for (int c = 0; c < static_cast<int>(a->contourDataList->count()); ++c) {
        marmot::MMArray* va = a->getContourData(c)->vertexList;
        marmot::MMArray* vb = b->getContourData(c)->vertexList;
        ASSERT_EQ(va->count(), vb->count());
        for (unsigned int v = 0; v < va->count(); ++v) {
            auto* pa = static_cast<MMContourVertex2*>(va->objectAtIndex(v));
            auto* pb = static_cast<MMContourVertex2*>(vb->objectAtIndex(v));
            EXPECT_NEAR(pa->x, pb->x, 1e-5);
            EXPECT_NEAR(pa->y, pb->y, 1e-5);
        }
    }
}

// The first set is the reference and must come from JSON, because the XML branches expect the
// defaults in the second set.
void compareAll(const Loaded& a, const Loaded& b, Form form)
{
    compareArmature(a.hero, b.hero, form);
    compareArmature(a.weapon, b.weapon, form);
    compareAnimation(a.heroAnimation, b.heroAnimation, form);
    compareAnimation(a.weaponAnimation, b.weaponAnimation, form);
    // Guards the index into b.textures; a null on either side is then caught inside
    // compareTexture.
    ASSERT_EQ(a.textures.size(), b.textures.size());
    for (size_t i = 0; i < a.textures.size(); ++i) compareTexture(a.textures[i], b.textures[i], form);
}

// Pins the JSON records to literal values. The other tests use JSON as their reference, so without
// this one a mistake shared by all readers could pass.
TEST_F(ArmatureForms, JsonExportHoldsTheModel)
{
    Loaded json = loadForm("json/hero.ExportJson", marmot::test::heroExportJson());
    ASSERT_NE(json.hero, nullptr);
    EXPECT_FLOAT_EQ(json.hero->dataVersion, 0.2f);

    MMBoneData* body = json.hero->getBoneData("body");
    MMBoneData* arm = json.hero->getBoneData("arm");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->parentName, "body");
    EXPECT_FLOAT_EQ(body->x, 10);
    EXPECT_FLOAT_EQ(body->y, 20);
    ASSERT_EQ(body->displayDataList->count(), 2u);  // two skins of one sheet
    auto* skinB = dynamic_cast<MMSpriteDisplayData*>(body->getDisplayData(1));
    ASSERT_NE(skinB, nullptr);
    EXPECT_EQ(skinB->displayName, "hero_body_b.png");
    EXPECT_FLOAT_EQ(skinB->skinData.scaleX, 0.5f);
    EXPECT_EQ(arm->getDisplayData(0)->displayType, DISPLAY_ARMATURE);
    EXPECT_EQ(arm->getDisplayData(0)->displayName, "weapon");

    // Version 0.2: frame lengths become starts, and a closing copy holds the last pose.
    MMMovementBoneData* idleBody = json.heroAnimation->getMovement("idle")->getMovementBoneData("body");
    // Two exported frames of length 10 start at 0 and 10, and the closing copy at 0 + 10 + 10 = 20
    // makes three.
    ASSERT_EQ(idleBody->frameList->count(), 3u);
    EXPECT_EQ(idleBody->getFrameData(0)->frameIndex, 0);
    EXPECT_EQ(idleBody->getFrameData(1)->frameIndex, 10);
    EXPECT_EQ(idleBody->getFrameData(2)->frameIndex, 20);
    EXPECT_FLOAT_EQ(idleBody->duration, 20);
    EXPECT_EQ(idleBody->getFrameData(0)->eventName, "step");
    // The closing copy keeps the pose but not the event, so an event on the last frame is not
    // repeated at the end.
    EXPECT_EQ(idleBody->getFrameData(2)->eventName, "");
    EXPECT_FLOAT_EQ(idleBody->getFrameData(2)->x, 5);
    EXPECT_EQ(json.heroAnimation->movementNames, (std::vector<std::string>{"idle", "attack"}));
    MMFrameData* hit = json.heroAnimation->getMovement("idle")->getMovementBoneData("arm")->getFrameData(1);
    EXPECT_EQ(hit->eventName, "hit");
    EXPECT_EQ(hit->blendFunc.src, 770u);
    EXPECT_EQ(hit->blendFunc.dst, 1u);
    EXPECT_FALSE(json.heroAnimation->getMovement("attack")->loop);

    // Contours are stored reversed in the export.
    marmot::MMArray* vertices = json.textures[0]->getContourData(0)->vertexList;
    ASSERT_EQ(vertices->count(), 3u);
    EXPECT_FLOAT_EQ(static_cast<MMContourVertex2*>(vertices->objectAtIndex(1))->x, 10);
    EXPECT_FLOAT_EQ(static_cast<MMContourVertex2*>(vertices->objectAtIndex(2))->y, -5);
    EXPECT_FLOAT_EQ(json.textures[0]->pivotX, 0.25f);
    // Both sheet names are prefixed with the folder of the export, and the image name is the plist
    // name with its extension changed.
    EXPECT_EQ(addedSheets, (std::vector<std::string>{"json/hero0.plist|json/hero0.png"}));
}

TEST_F(ArmatureForms, BinaryMatchesJsonAtEveryVersion)
{
    // The versions lie on both sides of the reader's changes at 0.3 (frame starts), 1.0 (skew
    // unwinding) and 1.1 (colour), so both readers must switch at the same points.
    for (float version : {0.2f, 0.5f, 1.0f, 1.1f, 2.0f}) {
        SCOPED_TRACE("version " + std::to_string(version));
        marmot::test::HeroExportOptions options;
        options.version = version;
        options.withColor = true;
        options.withEasingParams = true;
        Loaded json = loadForm("json/hero.ExportJson", marmot::test::heroExportJson(options));
        Loaded binary = loadForm("bin/hero.csb", marmot::test::heroArmatureBinary(options));
        // The same content in packed form, under another folder so that its sheet path can be told
        // apart below.
        Loaded packed = loadForm("zip/hero.csb", marmot::test::heroArmatureBinary(options, true));
        compareAll(json, binary, Form::Binary);
        compareAll(json, packed, Form::Binary);
    }
    // The list grows through all rounds; its last entry comes from the packed file, which is
    // loaded last.
    EXPECT_EQ(addedSheets.back(), "zip/hero0.plist|zip/hero0.png");
}

TEST_F(ArmatureForms, XmlMatchesJsonBesidesItsListedDifferences)
{
    // The two versions read frame positions from different attributes, x and y for 1.5 but
    // marmot_x and marmot_y for 2.0, and must give equal records.
    for (float xmlVersion : {1.5f, 2.0f}) {
        SCOPED_TRACE("xml version " + std::to_string(xmlVersion));
        Loaded json = loadForm("json/hero.ExportJson", marmot::test::heroExportJson());
        // Taken after the JSON load, which adds a sheet of its own, so any growth from here on
        // would come from the XML file.
        const size_t sheetsBefore = addedSheets.size();
        Loaded xml = loadForm("xml/hero.xml", marmot::test::heroArmatureXml(xmlVersion));
        compareAll(json, xml, Form::Xml);
        EXPECT_EQ(addedSheets.size(), sheetsBefore);  // XML files name no sprite sheets
    }
}

// How many failures a check reports, without failing the test.
int failuresOf(const std::function<void()>& check)
{
    testing::TestPartResultArray results;
    {
        // The reporter diverts failures into results while it lives. The inner block ends its life
        // before the function returns, so later failures reach the real test again.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    return results.size();
}

// The comparison itself must notice a difference, or the tests above prove nothing.
TEST_F(ArmatureForms, ComparisonNoticesDifferences)
{
    Loaded json = loadForm("json/hero.ExportJson", marmot::test::heroExportJson());
    Loaded xml = loadForm("xml/hero.xml", marmot::test::heroArmatureXml());
    // Compared under the strict rules of Form::Json, the version differs (0.2 against 0.1) and so
    // do the rest transforms.
    EXPECT_GT(failuresOf([&] { compareArmature(json.hero, xml.hero, Form::Json); }), 0);
    // The XML texture has width 0, which the strict rules do not excuse.
    EXPECT_GT(failuresOf([&] { compareTexture(json.textures[0], xml.textures[0], Form::Json); }), 0);
    marmot::test::HeroExportOptions plain;
    // Colour is read from version 1.1 on; with a lower version both files would give equal records
    // and the check below would find nothing.
    plain.version = 1.1f;
    marmot::test::HeroExportOptions coloured = plain;
    coloured.withColor = true;
    Loaded first = loadForm("plain/hero.ExportJson", marmot::test::heroExportJson(plain));
    Loaded second = loadForm("coloured/hero.ExportJson", marmot::test::heroExportJson(coloured));
    EXPECT_GT(failuresOf([&] { compareAnimation(first.heroAnimation, second.heroAnimation, Form::Json); }), 0);
}

}  // namespace
