// The four ready-made components: made by name through the object factory,
// set up from JSON and binary component records over small fixture files, and
// attached to nodes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MarmotAudio/CDAudioManager.h"
#include "MarmotAudio/CDBufferManager.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "MarmotAudio/platform/AudioSession.h"
#include "MarmotAudio/platform/SimpleAudioEngine.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Components/ComponentSerializeData.h"
#include "extensions/MarmotStudio/Components/MMComAttribute.h"
#include "extensions/MarmotStudio/Components/MMComAudio.h"
#include "extensions/MarmotStudio/Components/MMComController.h"
#include "extensions/MarmotStudio/Components/MMComRender.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/keypad_dispatcher/MMKeypadDispatcher.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/platform/MMAccelerometer.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTiledMap.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "marmot/touch_dispatcher/MMTouchHandler.h"
#include "rapidjson/document.h"
#include "tests/MarmotAudio/AudioTestSupport.h"
#include "tests/marmot/particle_nodes/particle_test_support.h"
#include "tests/support/ArmatureFixtures.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/ResourceFixture.h"
#include "tools/resourcekit/SpriteSheetPacker.h"
#include "tests/support/TmxFixture.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// A component record in both forms. The JSON text lists its members in the binary
// form's positions (placeholders "p0", "p3", "p5" stand where a class reads nothing),
// so the same text serves the JSON reader and, encoded, the binary one.
class Record {
public:
    // The constructor fills data for one of the two readers and leaves the other's fields alone.
    // It uses EXPECT because ASSERT returns from the function, which a constructor does not allow.
    Record(const std::string& json, bool binary)
    {
        if (!binary) {
            m_doc.Parse(json.c_str());
            EXPECT_FALSE(m_doc.HasParseError()) << json;
            data.jsonRecord = &m_doc;
            return;
        }
        // Kept in a member, not a local, because the nodes handed out below are read later through
        // the loader.
        m_bytes = test::encodeMarmotBinary(test::marmotValueFromJson(json));
        EXPECT_TRUE(m_loader.ReadMarmotBinBuff(&m_bytes[0], m_bytes.size())) << m_loader.getLastError();
        stExpMarmotNode* root = m_loader.GetRootMarmotNode();
        // The binary reader finds values by position among the root's children, and the child
        // count is its only bound.
        data.binaryRecord = root->GetChildArray(&m_loader);
        data.binaryChildCount = root->GetChildNum();
        data.binaryLoader = &m_loader;
    }

    // Points into the private members below, so it is usable only while this Record lives.
    ComponentSerializeData data;

private:
    rapidjson::Document m_doc;
    std::string m_bytes;
    MarmotLoader m_loader;
};

// A null pointer becomes a JSON null, which differs from an empty string. Nothing is escaped, so
// quotes and backslashes must not be passed in.
std::string text(const char* value)
{
    return value ? "\"" + std::string(value) + "\"" : "null";
}

// Render and audio records keep their file data at position 4, attribute records at 3.
std::string record(const char* className, const char* name, const char* path, const char* plist, int resourceType,
                   const char* extraAt5 = nullptr, const char* extraAt6 = nullptr, bool fileDataAt3 = false)
{
    // Positions count from 0: p0, classname, name, p3, fileData, p5, then the extra at 6. With
    // fileDataAt3 the file data moves up one place and p4 fills the gap, so later positions stay
    // the same. The extras are whole members, key included.
    const std::string fileData = R"({"path": )" + text(path) + R"(, "plistFile": )" + text(plist) +
                                 R"(, "resourceType": )" + std::to_string(resourceType) + "}";
    return R"({"p0": "", "classname": )" + text(className) + R"(, "name": )" + text(name) +
           (fileDataAt3 ? R"(, "fileData": )" + fileData + R"(, "p4": null)" : R"(, "p3": null, "fileData": )" + fileData) +
           (extraAt5 ? std::string(", ") + extraAt5 : R"(, "p5": null)") + (extraAt6 ? std::string(", ") + extraAt6 : "") +
           "}";
}

const bool kForms[] = {false, true};

const char* formName(bool binary)
{
    return binary ? "binary" : "json";
}

TEST(ComponentFactory, EveryComponentIsMadeByName)
{
    for (const char* name : {"MMComRender", "MMComAudio", "MMComAttribute", "MMComController"}) {
        SCOPED_TRACE(name);
        // The factory returns a more general type, so the cast also checks that the object is a
        // component.
        MMComponent* component = dynamic_cast<MMComponent*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(component, nullptr);
        EXPECT_STREQ(component->getName(), name);
        // One pending autorelease means the caller does not own the object and must not release
        // it.
        EXPECT_EQ(component->autoreleaseCount(), 1u);
        EXPECT_TRUE(component->isEnabled());
    }
    // The loop casts to the base class only; this checks that the name yields the concrete class.
    EXPECT_NE(dynamic_cast<MMComAudio*>(ObjectFactory::getInstance()->createObject("MMComAudio")), nullptr);
}

TEST(ComponentRecords, MissingValuesRefuseTheRecord)
{
    // One component serves for all the refusals, so a name or node set by a refused record would
    // show up in the checks after it.
    MMComRender* render = MMComRender::create();
    EXPECT_FALSE(render->serialize(nullptr));
    ComponentSerializeData empty;
    EXPECT_FALSE(render->serialize(&empty));
    // In order: no class name, no file data at all, no path, a path that climbs out of the
    // resources, an absolute path, and a good path whose plist climbs out.
    const std::string refused[] = {
        record(nullptr, "n", "img/dot.png", nullptr, 0),
        R"({"p0": "", "classname": "MMSprite", "name": "n"})",
        record("MMSprite", "n", nullptr, nullptr, 0),
        record("MMSprite", "n", "../outside.png", nullptr, 0),
        record("MMSprite", "n", "/etc/outside.png", nullptr, 0),
        record("MMSprite", "n", "x.png", "../ui.plist", 1),
    };
    for (bool binary : kForms) {
        for (const std::string& json : refused) {
            SCOPED_TRACE(std::string(formName(binary)) + " " + json);
            Record r(json, binary);
            EXPECT_FALSE(render->serialize(&r.data));
            EXPECT_STREQ(render->getName(), "MMComRender");  // unchanged
            EXPECT_EQ(render->getNode(), nullptr);
        }
    }
    // A binary record is never read past its last child.
    Record shortRecord(R"({"p0": "", "classname": "MMSprite"})", true);
    // Only two children exist, so reading the name at 2 or the file data at 4 has to be checked
    // against the count.
    EXPECT_FALSE(render->serialize(&shortRecord.data));
}

// Writes one small resource of each kind a render component can show, then tears the shared caches
// down again so that no test sees another's frames, textures or armature data.
class RenderRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.reset(new test::ResourceFixture());
        harness.reset(new test::HeadlessHarness(64, 64));
        ASSERT_TRUE(harness->ok());
        // Textures are cached by path across tests, and a leftover could hide a file that fails to
        // load.
        MMTextureCache::purgeSharedTextureCache();
        const std::string png = test::encodePng(test::solidRGBA(8, 8, 255, 0, 0, 255), 8, 8, true);
        fixture->writeResource("img/dot.png", png);
        fixture->writeResource("img/dot.jpg", test::encodeJpeg(test::solidRGBA(8, 8, 255, 0, 0, 255), 8, 8));
        test::TmxMap map;
        map.tilesets.push_back(test::TmxTileset());
        map.layers.push_back(test::TmxLayer());
        // Fills all 16 entries with the first tile; in TMX a 0 would mean an empty cell.
        map.layers[0].gids.assign(16, 1);
        fixture->writeResource("map/tiles.png", test::encodePng(test::solidRGBA(16, 16, 0, 255, 0, 255), 16, 16, true));
        fixture->writeResource("map/small.tmx", test::tmxDocument(map));
        test::PlistEntries emitter = test::basicEmitter();
        // The image is embedded in the plist, so the emitter needs no texture file beside it.
        emitter["textureImageData"] = test::embeddedImage(8, 255, 255, 255, 255, true);
        emitter["sourcePositionx"] = "30";
        fixture->writeResource("fx/spark.plist", test::particlePlist(emitter));
        tools::SpriteSheetPacker hero;
        hero.addSolidFrame("hero_body_a.png", 12, 12, 255, 0, 0, 255);
        hero.addSolidFrame("hero_body_b.png", 12, 12, 0, 255, 0, 255);
        hero.addSolidFrame("weapon_blade.png", 6, 12, 0, 0, 255, 255);
        ASSERT_TRUE(hero.pack());
        ASSERT_TRUE(hero.writeFiles(fixture->resourcePath("anim"), "hero0", 2));
        // The same text under two names, so that only the extension differs between the two cases.
        fixture->writeResource("anim/hero.ExportJson", test::heroExportJson());
        fixture->writeResource("anim/hero.json", test::heroExportJson());
        // The design tool writes its version text at the front of binary files.
        std::string csb = test::heroArmatureBinary();
        // Saved before the version text goes in, so this copy still has the front that the reader
        // refuses.
        fixture->writeResource("anim/blank.csb", csb);
        // Seven characters and the closing zero make eight bytes, the number replaced. The length
        // must not change, or offsets inside the file would point to the wrong place. The explicit
        // 8 is needed because the zero would otherwise be left out.
        csb.replace(0, 8, "0.2.0.0", 8);
        fixture->writeResource("anim/hero.csb", csb);
        tools::SpriteSheetPacker ui;
        ui.addSolidFrame("button.png", 10, 6, 0, 0, 255, 255);
        ASSERT_TRUE(ui.pack());
        ASSERT_TRUE(ui.writeFiles(fixture->resourcePath("sheets"), "ui", 2));
    }
    void TearDown() override
    {
        MMDirector::sharedDirector()->getScheduler()->unscheduleAllWithMinPriority(1);
        // Armatures do not own their data: they go before the data manager does.
        MMPoolManager::sharedPoolManager()->pop();
        MMArmatureDataManager::purge();
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
        // The caches are emptied while the harness is still up, and the resource files go last,
        // the reverse of SetUp.
        harness.reset();
        fixture.reset();
    }

    // Held by pointer so that SetUp and TearDown, not construction, decide when they start and
    // end.
    std::unique_ptr<test::ResourceFixture> fixture;
    std::unique_ptr<test::HeadlessHarness> harness;
};

TEST_F(RenderRecords, TheClassNameAndTheFileDecideWhatIsShown)
{
    struct Case {
        const char* className;
        const char* path;
        const char* plist;
        int resourceType;
        const std::type_info* made;  // null: nothing made, false
    };
    // Resource type 0 names a plain file and 1 a frame in a sheet; 2 is refused even for a good
    // image. For a given class the extension decides as well: a sprite takes .png but not .jpg,
    // and a sheet must end in .plist. The last row has an existing file but a class that is not
    // handled.
    const Case cases[] = {
        {"MMSprite", "img/dot.png", nullptr, 0, &typeid(MMSprite)},
        {"MMSprite", "img/dot.jpg", nullptr, 0, nullptr},
        {"MMSprite", "img/dot.png", nullptr, 2, nullptr},
        {"MMTMXTiledMap", "map/small.tmx", nullptr, 0, &typeid(MMTMXTiledMap)},
        {"MMTMXTiledMap", "img/dot.png", nullptr, 0, nullptr},
        {"MMParticleSystemQuad", "fx/spark.plist", nullptr, 0, &typeid(MMParticleSystemQuad)},
        {"MMArmature", "anim/hero.ExportJson", nullptr, 0, &typeid(MMArmature)},
        {"MMArmature", "anim/hero.json", nullptr, 0, &typeid(MMArmature)},
        {"MMArmature", "anim/hero.csb", nullptr, 0, &typeid(MMArmature)},
        {"MMArmature", "img/dot.png", nullptr, 0, nullptr},
        {"MMArmature", "anim/blank.csb", nullptr, 0, nullptr},  // a binary file starting with 0 is refused
        {"MMSprite", "button.png", "sheets/ui.plist", 1, &typeid(MMSprite)},
        {"MMSprite", "button.png", "sheets/ui.list", 1, nullptr},
        {"GUIComponent", "ui/Panel.json", nullptr, 0, nullptr},  // no such layout
        {"MMLabel", "img/dot.png", nullptr, 0, nullptr},
    };
    for (bool binary : kForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName(binary)) + " " + c.className + " " + c.path);
            MMComRender* render = MMComRender::create();
            // The movement name is given to all classes, so those other than armatures must put up
            // with a value they have no use for.
            Record r(record(c.className, nullptr, c.path, c.plist, c.resourceType, nullptr,
                            R"("selectedactionname": "attack")"),
                     binary);
            EXPECT_EQ(render->serialize(&r.data), c.made != nullptr);
            if (c.made) {
                ASSERT_NE(render->getNode(), nullptr);
                // typeid on the object itself compares the exact class, so a subclass would fail
                // here. It throws on a null pointer, hence the ASSERT before it.
                EXPECT_EQ(typeid(*render->getNode()), *c.made);
                EXPECT_STREQ(render->getName(), c.className);  // no "name": the class name
            } else {
                EXPECT_EQ(render->getNode(), nullptr);
            }
        }
    }
}

TEST_F(RenderRecords, ArmaturesPlayTheRecordsMovement)
{
    for (bool binary : kForms) {
        for (const char* path : {"anim/hero.ExportJson", "anim/hero.csb"}) {
            SCOPED_TRACE(std::string(formName(binary)) + " " + path);
            MMComRender* render = MMComRender::create();
            Record r(record("MMArmature", "body", path, nullptr, 0, nullptr, R"("selectedactionname": "attack")"), binary);
            // ASSERT, because the node is used below and a refused record leaves none.
            ASSERT_TRUE(render->serialize(&r.data));
            MMArmature* armature = dynamic_cast<MMArmature*>(render->getNode());
            ASSERT_NE(armature, nullptr);
            // The armature takes its name from the export, while the record's name goes to the
            // component.
            EXPECT_EQ(armature->getName(), "hero");
            EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "attack");
            EXPECT_STREQ(render->getName(), "body");
        }
    }
    MMComRender* still = MMComRender::create();
    Record r(record("MMArmature", nullptr, "anim/hero.ExportJson", nullptr, 0), false);
    ASSERT_TRUE(still->serialize(&r.data));
    // Without a movement in the record the armature is made but nothing plays, so the current
    // movement is empty.
    EXPECT_EQ(static_cast<MMArmature*>(still->getNode())->getAnimation()->getCurrentMovementID(), "");

    // The text stops inside the array, so the file can be read but not parsed, and the record must
    // be refused.
    fixture->writeResource("anim/broken.ExportJson", "{\"armature_data\": [");
    Record broken(record("MMArmature", nullptr, "anim/broken.ExportJson", nullptr, 0), false);
    EXPECT_FALSE(MMComRender::create()->serialize(&broken.data));
}

TEST_F(RenderRecords, ASheetFrameLoadsTheSheetsImage)
{
    MMComRender* render = MMComRender::create();
    Record r(record("MMSprite", "button", "button.png", "sheets/ui.plist", 1), false);
    ASSERT_TRUE(render->serialize(&r.data));
    MMSprite* sprite = dynamic_cast<MMSprite*>(render->getNode());
    ASSERT_NE(sprite, nullptr);
    // The size of the frame as packed, not that of the whole sheet.
    EXPECT_EQ(sprite->getContentSize().width, 10);
    // The record names only the plist. The image beside it must have been loaded, under its full
    // path as the cache key.
    EXPECT_EQ(sprite->getTexture(),
              MMTextureCache::sharedTextureCache()->textureForKey(fixture->resourcePath("sheets/ui.png").c_str()));
}

TEST_F(RenderRecords, WidgetLayoutsGoThroughTheInstalledReader)
{
    // Static because the lambda has to be free of captures to convert to a plain function pointer.
    static std::string s_asked;
    // The loader is shared by all render components, so the previous one is kept and put back at
    // the end. Use EXPECT rather than ASSERT in between: a failed ASSERT would return before that.
    GUIComponentLoader previous = MMComRender::setGUIComponentLoader([](const std::string& path, bool binary) -> MMNode* {
        s_asked = path + (binary ? " binary" : " json");
        return MMNode::create();
    });
    fixture->writeResource("ui/Panel.json", "{}");
    fixture->writeResource("ui/Panel.csb", "x");
    for (const char* path : {"ui/Panel.json", "ui/Panel.csb"}) {
        MMComRender* render = MMComRender::create();
        Record r(record("GUIComponent", nullptr, path, nullptr, 0), false);
        EXPECT_TRUE(render->serialize(&r.data));
        EXPECT_NE(render->getNode(), nullptr);
        // The loader gets the full path, and the flag follows from the .csb extension, not from
        // the form of the record.
        EXPECT_EQ(s_asked, fixture->resourcePath(path) + (std::string(path).find(".csb") != std::string::npos
                                                                ? " binary"
                                                                : " json"));
    }
    MMComRender::setGUIComponentLoader(previous);
}

TEST_F(RenderRecords, TheRenderNodeJoinsAndLeavesTheOwner)
{
    MMNode* owner = MMNode::create();
    MMComRender* render = MMComRender::create();
    Record r(record("MMSprite", "dot", "img/dot.png", nullptr, 0), true);
    ASSERT_TRUE(render->serialize(&r.data));
    MMNode* sprite = render->getNode();
    ASSERT_TRUE(owner->addComponent(render));
    EXPECT_EQ(sprite->getParent(), owner);
    EXPECT_EQ(owner->getComponent("dot"), render);
    // Found by the name that serialize() took from the record; a component without one is called
    // after its class.
    owner->removeComponent("dot");
    EXPECT_EQ(owner->getChildrenCount(), 0u);
    EXPECT_EQ(render->getNode(), sprite);  // still held by the component

    // Without a render node there is nothing to add or remove.
    MMComRender* empty = MMComRender::create();
    owner->addComponent(empty);
    EXPECT_EQ(owner->getChildrenCount(), 0u);
    // Removed by pointer this time; having no render node must not matter to either step.
    owner->removeComponent(empty);
}

// Plays through the shared audio engine, which outlives a test. It is therefore reset or ended
// around each one, and the engine is ended in TearDown before the fixture members are destroyed.
class AudioRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        MarmotAudio::platform::AudioSession::sharedInstance()->reset();
        // Writing a dummy file creates the folder, which the WAV writer below needs in place.
        fixture.writeResource("sound/.folder", "");
        ASSERT_TRUE(audiotest::writeWav16(fixture.resourcePath("sound/bgm.wav"), 1, 22050, 22050));
        ASSERT_TRUE(audiotest::writeWav16(fixture.resourcePath("sound/click.wav"), 1, 22050, 2205));
    }
    void TearDown() override { MarmotAudio::SimpleAudioEngine::end(); }

    MarmotAudio::platform::SimpleAudioEngine* platform() { return MarmotAudio::platform::SimpleAudioEngine::sharedEngine(); }
    // A negative result means no buffer is held for the file. The false keeps the lookup from
    // loading it, which would make the check prove itself.
    int effectBuffer(const char* name) { return platform()->bufferManager()->bufferForFile(fixture.resourcePath(name), false); }

    test::ResourceFixture fixture;
    audiotest::LoopbackScope loopback;
};

TEST_F(AudioRecords, BackgroundMusicStartsLoopingAndAnEffectIsOnlyPreloaded)
{
    for (bool binary : kForms) {
        SCOPED_TRACE(formName(binary));
        MMComAudio* music = MMComAudio::create();
        // The loop flag sits at position 5, where the audio reader expects it in binary records.
        Record r(record("MMBackgroundAudio", "theme", "sound/bgm.wav", nullptr, 0, R"("loop": 1)"), binary);
        ASSERT_TRUE(music->serialize(&r.data));
        EXPECT_STREQ(music->getName(), "theme");
        EXPECT_EQ(music->getFile(), fixture.resourcePath("sound/bgm.wav"));
        EXPECT_TRUE(music->isLoop());
        EXPECT_TRUE(platform()->isBackgroundMusicPlaying());
        MarmotAudio::CDLongAudioSource* source = MarmotAudio::CDAudioManager::sharedManager()->backgroundMusic();
        ASSERT_NE(source, nullptr);
        EXPECT_LT(source->numberOfLoops(), 0);  // for ever

        MMComAudio* effect = MMComAudio::create();
        // Asks for looping as well, yet isLoop() must stay false: the flag counts for background
        // music only.
        Record e(record("MMComAudio", nullptr, "sound/click.wav", nullptr, 0, R"("loop": 1)"), binary);
        ASSERT_TRUE(effect->serialize(&e.data));
        EXPECT_FALSE(effect->isLoop());
        // A valid buffer number shows that serialize() loaded the effect.
        EXPECT_GE(effectBuffer("sound/click.wav"), 0);

        // Leaving the node stops the music.
        MMNode* owner = MMNode::create();
        owner->addComponent(music);
        owner->removeComponent(music);
        EXPECT_FALSE(platform()->isBackgroundMusicPlaying());
        // Ends the engine inside the loop, so that the binary pass cannot succeed on music or
        // buffers left by the JSON pass.
        MarmotAudio::SimpleAudioEngine::end();
    }
}

TEST_F(AudioRecords, OnlyPlainFilesOfTheTwoClassesAreHandled)
{
    for (bool binary : kForms) {
        SCOPED_TRACE(formName(binary));
        struct Case {
            const char* className;
            const char* path;
            int resourceType;
        };
        // One reason for refusal per case: a resource type other than 0, an unknown class, and an
        // empty path.
        for (const Case& c : {Case{"MMComAudio", "sound/click.wav", 1}, Case{"MMSoundBox", "sound/click.wav", 0},
                              Case{"MMComAudio", "", 0}}) {
            SCOPED_TRACE(c.className);
            MMComAudio* audio = MMComAudio::create();
            Record r(record(c.className, nullptr, c.path, nullptr, c.resourceType), binary);
            EXPECT_FALSE(audio->serialize(&r.data));
            EXPECT_STREQ(audio->getFile(), "");
        }
        // Checked after all the cases, since a refused record must not have preloaded or started
        // anything on the way.
        EXPECT_LT(effectBuffer("sound/click.wav"), 0);
        EXPECT_FALSE(platform()->isBackgroundMusicPlaying());
    }
}

TEST(AttributeRecords, TheFileMustParse)
{
    test::ResourceFixture fixture;
    fixture.writeResource("attr/stats.json", R"({"hp": 10, "name": "slime"})");
    fixture.writeResource("attr/empty.json", "");
    fixture.writeResource("attr/broken.json", "{\"hp\": ");
    // The brackets balance, so this is valid JSON 100000 levels deep. It has to be refused by a
    // limit on nesting, as a recursive parser could run out of stack on it.
    fixture.writeResource("attr/deep.json", "{\"hp\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    struct Case {
        const char* path;
        int resourceType;
        bool parsed;
    };
    for (bool binary : kForms) {
        // The last case reuses the good file with resource type 1, so the type alone must refuse
        // it.
        for (const Case& c : {Case{"attr/stats.json", 0, true}, Case{"attr/empty.json", 0, false},
                              Case{"attr/broken.json", 0, false}, Case{"attr/deep.json", 0, false},
                              Case{"attr/missing.json", 0, false},
                              Case{"attr/stats.json", 1, false}}) {
            SCOPED_TRACE(std::string(formName(binary)) + " " + c.path);
            MMComAttribute* attribute = MMComAttribute::create();
            // The dictionary exists before any record is read, so callers can use it even if
            // serialize() fails.
            ASSERT_NE(attribute->getDict(), nullptr);
            // The final true puts the file data at position 3, where attribute records have it.
            Record r(record("MMComAttribute", "stats", c.path, nullptr, c.resourceType, nullptr, nullptr, true), binary);
            EXPECT_EQ(attribute->serialize(&r.data), c.parsed);
            if (c.parsed) {
                EXPECT_EQ(attribute->getDocument()["hp"].GetInt(), 10);
            }
        }
    }
}

// Controllers register with the director's shared touch, keypad and accelerometer objects, so a
// running harness is needed before any switch is turned on.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(harness.ok()); }

    MMTouchDispatcher* touches() { return MMDirector::sharedDirector()->getTouchDispatcher(); }

    test::HeadlessHarness harness{64, 64};
};

TEST_F(ControllerTest, TouchPriorityChangesReRegisterOnlyWhileTouchIsOn)
{
    MMComController* controller = MMComController::create();
    controller->setTouchMode(kMMTouchesOneByOne);
    controller->setTouchPriority(5);  // touch off: only stored
    EXPECT_EQ(touches()->findHandler(controller), nullptr);
    EXPECT_EQ(controller->getTouchPriority(), 5);

    // Registering picks up the stored mode and the priority 5 set while touch was off.
    controller->setTouchEnabled(true);
    ASSERT_NE(touches()->findHandler(controller), nullptr);
    EXPECT_EQ(touches()->findHandler(controller)->getPriority(), 5);
    // The handler is looked up afresh after each change, because re-registering may replace it.
    controller->setTouchPriority(-7);
    EXPECT_EQ(touches()->findHandler(controller)->getPriority(), -7);
    // The default answer claims the touch, and it does not look at its arguments.
    EXPECT_TRUE(controller->mmTouchBegan(nullptr, nullptr));

    // All at once: a standard delegate at priority 0.
    controller->setTouchMode(kMMTouchesAllAtOnce);
    ASSERT_NE(touches()->findHandler(controller), nullptr);
    EXPECT_EQ(touches()->findHandler(controller)->getPriority(), 0);
    controller->setTouchEnabled(false);
    EXPECT_EQ(touches()->findHandler(controller), nullptr);
}

TEST_F(ControllerTest, AccelerometerAndKeypadFollowTheSwitches)
{
    MMAccelerometer* accelerometer = MMDirector::sharedDirector()->getAccelerometer();
    MMKeypadDispatcher* keypad = MMDirector::sharedDirector()->getKeypadDispatcher();
    // Other keypad delegates may exist already, so the checks are relative to this number.
    const unsigned int keypadBefore = keypad->delegateCount();
    // Made with new, not create(), so that the release below can be the last one and run the
    // destructor.
    MMComController* controller = new MMComController();
    controller->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometer->getDelegate(), controller);
    controller->setKeypadEnabled(true);
    EXPECT_EQ(keypad->delegateCount(), keypadBefore + 1);
    controller->setKeypadEnabled(false);
    EXPECT_EQ(keypad->delegateCount(), keypadBefore);
    controller->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);

    // A controller going away gives the accelerometer up.
    controller->setAccelerometerEnabled(true);
    controller->release();
    harness.frame(1.0 / 60);  // the keypad handler, autoreleased, lets go of it at the frame's end
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
}

// Counts its own updates and passes them on. Without the base call the attached components would
// not be updated and the controller's count would stay 0.
class CountingNode : public MMNode {
public:
    void update(float delta) override
    {
        ++updates;
        MMNode::update(delta);
    }
    int updates = 0;
};

// Counts the updates that reach it through its owner.
class CountingController : public MMComController {
public:
    void update(float delta) override { ++updates; }
    int updates = 0;
};

TEST_F(ControllerTest, TheOwnersUpdateStaysScheduledAfterRemoval)
{
    MMScene* scene = MMScene::create();
    harness.director()->runWithScene(scene);
    // The scene becomes the running one during this frame, so the owner added next enters a
    // running scene.
    harness.frame(1.0 / 60);
    CountingNode* owner = new CountingNode();
    owner->init();
    scene->addChild(owner);
    CountingController* controller = new CountingController();
    controller->init();
    // The test does not schedule the owner itself; the update counted below comes from adding the
    // component.
    ASSERT_TRUE(owner->addComponent(controller));
    harness.frame(1.0 / 60);
    EXPECT_EQ(owner->updates, 1);
    EXPECT_EQ(controller->updates, 1);
    // The reference from new keeps the controller alive after this, so its count can still be
    // read.
    owner->removeComponent(controller);
    harness.frame(1.0 / 60);
    EXPECT_EQ(owner->updates, 2);  // still scheduled
    EXPECT_EQ(controller->updates, 1);
    // Cleanup unschedules the owner, which would otherwise go on being updated, before the test
    // gives up its own references.
    scene->removeAllChildrenWithCleanup(true);
    controller->release();
    owner->release();
}

}  // namespace
