/*
 * Builds the world a battle test runs in and takes it down again. SetUp starts a headless screen
 * with a running scene, fills the template tables and writes small solid-colour pictures into a
 * resource tree. A test then writes the effects it needs, turns an encoded battle body into a
 * result with convert, and advances the scripted clock with step. Results from convert are
 * retained in a list that TearDown releases, and TearDown also resets the singletons and statics
 * that outlive a fixture.
 */
#include "BattleFixture.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/FightSound.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/FightStepLoop.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/Msg.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/ResourceFixture.h"
#include "tools/resourcekit/EffectExport.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

#include <cstdlib>

using namespace marmot;

namespace battletest {

namespace {

void writePng(const test::ResourceFixture& files, const std::string& path, int w, int h, uint8_t r, uint8_t g,
              uint8_t b)
{
    files.writeResource(path, test::encodePng(test::solidRGBA(w, h, r, g, b, 255), w, h, true));
}

// Values are strings, as in the record itself. Companions pass a gender and leave the power empty,
// magic items pass an empty gender to reach the power, and secret arts have an empty quality too.
TemplateRecord row(const std::string& id, const std::string& name, const std::string& code,
                      const std::string& quality, const std::string& gender = "", const std::string& power = "")
{
    TemplateRecord r;
    r.typeId = id;
    r.name = name;
    r.code = code;
    r.quality = quality;
    r.gender = gender;
    r.magicPowerType = power;
    return r;
}

}  // namespace

// Tests rely on these exact values: a fighter 10001 sent without a name is expected to show this
// table's name for it. The record calls chain, and a test may add further rows to the same tables
// later.
void fillBattleTables(uikit::TemplateTables& tables)
{
    tables.record(TemplateLookup::Companion, row("10001", "山野村夫", "friend001", "0", "1"), true)
        .record(TemplateLookup::Companion, row("10005", "青云子", "friend005", "6", "2"))
        .record(TemplateLookup::Companion, row("10006", "樵夫", "friend002", "3", "2"))
        .record(TemplateLookup::MagicItem, row("20001", "青锋剑诀", "magic001", "0", "", "4"), true)
        .record(TemplateLookup::MagicItem, row("20002", "烈火符", "magic002", "3", "", "6"))
        .record(TemplateLookup::MagicItem, row("20003", "寒冰诀", "magic003", "5", "", "7"))
        .record(TemplateLookup::MagicItem, row("20006", "玄武盾", "magic006", "4", "", "6"))
        .record(TemplateLookup::SecretArt, row("80001", "疾风剑法", "mifa001", ""))
        .record(TemplateLookup::SecretArt, row("80006", "太乙真诀", "mifa006", ""))
        .record(TemplateLookup::SecretArt, row("80007", "七星诀", "mifa007", ""))
        .record(TemplateLookup::SecretArt, row("80012", "不屈", "mifa012", ""));
}

void BattleFixture::SetUp()
{
    // A fixed seed makes std::rand give the same sequence in every run.
    std::srand(7);
    harness.reset(new test::HeadlessHarness(640, 960, 640, 960));
    // A failed ASSERT leaves SetUp early. The test body is then skipped but TearDown still runs,
    // so it has to cope with a missing scene or harness.
    ASSERT_TRUE(harness->ok());
    // A fight runs hundreds of frames; its pictures are drawn when read.
    harness->drawFramesOnlyWhenRead();
    scene = MMScene::create();
    harness->director()->runWithScene(scene);
    harness->frame(1.0 / 60);
    fillBattleTables(tables);

    tools::SpriteSheetPacker packer;
    // Gives bg_zhandou_015.png to bg_zhandou_019.png, the range of quality frames FightCell picks
    // from: quality 0 expects 015, quality 3 expects 017 and quality 7 expects 019.
    for (int q = 5; q <= 9; ++q) packer.addSolidFrame("bg_zhandou_01" + std::to_string(q) + ".png", 90, 90, 60, 60, 60, 255);
    for (int q = 1; q <= 6; ++q) packer.addSolidFrame("bg_zhandou_mifa0" + std::to_string(q) + ".png", 40, 40, 90, 30, 90, 255);
    // The width of 100 enters the full life bar width the cell test expects, 100 + 10 - 16 = 94.
    packer.addSolidFrame("bg_zhandou_progress_base.png", 100, 16, 20, 20, 20, 255);
    // The cell test reads these three bar colours back from the screen with a tolerance of 12 per
    // channel, so a change here must be made there as well.
    packer.addSolidFrame("bg_zhandou_progress_green.png", 20, 10, 0, 200, 0, 255);
    packer.addSolidFrame("bg_zhandou_progress_yellow.png", 20, 10, 220, 200, 0, 255);
    packer.addSolidFrame("bg_zhandou_progress_red.png", 20, 10, 220, 0, 0, 255);
    packer.addSolidFrame("ic_zhandou_001.png", 30, 30, 120, 120, 120, 255);
    // The same codes as the secret art rows in fillBattleTables; a new row needs its icon here.
    for (const char* code : {"mifa001", "mifa006", "mifa007", "mifa012"}) {
        packer.addSolidFrame(std::string(code) + ".png", 30, 30, 200, 160, 40, 255);
    }
    packer.addSolidFrame("bg_zhandou_024.png", 60, 20, 0, 0, 0, 128);
    packer.addSolidFrame("bg_zhandou_005.png", 300, 120, 200, 60, 40, 255);
    for (int t = 25; t <= 28; ++t) packer.addSolidFrame("bg_zhandou_0" + std::to_string(t) + ".png", 100, 40, 250, 230, 100, 255);
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(files.resourcePath("image/ui/fight"), "fightRes", 2));
    // The sheet must be on disk before its frames can be loaded, so this follows writeFiles.
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(FightCell::kSheet);

    writePng(files, "image/ui/fight/disable/ui_zhandou_shanghaishuzi01.png", 110, 20, 255, 255, 255);
    writePng(files, "image/battle/hurtBg/ui_zhandou_huogongdikuang01.png", 80, 40, 220, 60, 0);
    writePng(files, "image/battle/hurtBg/ui_zhandou_dugongdikuang01.png", 80, 40, 60, 160, 0);
    writePng(files, "image/battle/hurtBg/ui_zhandou_leigongdikuang01.png", 80, 40, 60, 60, 220);
    writePng(files, "image/battle/hurtBg/ui_zhandou_pugongdikuang01.png", 80, 40, 160, 160, 160);
    writePng(files, "image/battle/magicName/magic_000.png", 120, 30, 255, 255, 255);
    writePng(files, "image/battle/magicName/magic_20002.png", 120, 30, 255, 200, 0);
    writePng(files, "image/element/character/renwu/friend000_c.png", 80, 80, 100, 100, 180);
    writePng(files, "image/element/character/renwu/friend001_c.png", 80, 80, 180, 100, 100);
    // Taken last, so that now() does not count the frame run during setup.
    start = test::HeadlessHarness::clockSeconds();
}

void BattleFixture::TearDown()
{
    // The scene's children go while the harness still exists, and one more frame runs before the
    // kept results are released.
    if (scene) scene->removeAllChildrenWithCleanup(true);
    if (harness) harness->frame(1.0 / 60);
    for (MMObject* object : kept) object->release();
    kept.clear();
    // From here on mostly process-wide state is cleared. The next test gets a new fixture but
    // shares these statics, and would otherwise start with this test's observers, caches and game
    // data.
    FightResManager::setLoadObserver(nullptr);
    FightResManager::end();
    FightStepLoop::resetForTests();
    FightSound::resetForTests();
    PersonManager::resetForTests();
    BattleController::setBattleScreenProbe(nullptr);
    S_AUTO_TEMPLE_RUN = false;
    extension::MMArmatureDataManager::purge();
    extension::MMDataReaderHelper::purge();
    harness.reset();
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
    GameInfo::destroyInstanceForTests();
    AutoLayer::destroyForTests();
}

// The number of pictures stays at three whatever the duration. With the defaults the description
// starts with "movement play duration=12 loop=true", followed by one line each for name_0.png to
// name_2.png. A failed export ends only this helper; the calling test goes on with the failure
// recorded.
void BattleFixture::writeEffect(const std::string& name, int frames, bool loop)
{
    const int pictures = 3;
    std::string description = "movement play duration=" + std::to_string(frames) + (loop ? " loop=true\n" : " loop=false\n");
    for (int i = 0; i < pictures; ++i) {
        description += "frame " + name + "_" + std::to_string(i) + ".png size=16x16 fill=#FF8000 border=none\n";
    }
    std::string error;
    ASSERT_TRUE(tools::buildEffect(files.resourcePath("image/battle/" + name), name, description, name + ".effect",
                                   error))
        << error;
}

// Writes 39 effects: each of the three rows has one xuqi effect and four each of fadong and
// shouji, such as eft_zhandou_fadonghuo01, which makes 27, and the list below adds 12.
void BattleFixture::writeAllEffects()
{
    const char* rows[] = {"huo", "du", "lei"};
    const char* suffixes[] = {"01", "02", "03", "04"};
    for (const char* row : rows) {
        writeEffect(std::string("eft_zhandou_xuqi") + row);
        for (const char* s : suffixes) {
            writeEffect(std::string("eft_zhandou_fadong") + row + s);
            writeEffect(std::string("eft_zhandou_shouji") + row + s);
        }
    }
    for (const char* n : {"eft_zhandou_lianji", "eft_zhandou_buffjiagong", "eft_zhandou_buffjiafang",
                          "eft_zhandou_baoji", "eft_zhandou_poji", "eft_zhandou_buffjiangong",
                          "eft_zhandou_buffjianfang", "eft_zhandou_buqu", "eft_zhandou_mifaguang",
                          "eft_jiemian_zhangdoukaishi", "eft_jiemian_zhandoushenli", "eft_jiemian_zhandoushibai"}) {
        writeEffect(n);
    }
}

void BattleFixture::step(int frames)
{
    harness->frames(frames, 1.0 / 60);
}

// The clock is read through a static function, so elapsed time is the difference from the reading
// SetUp stored.
double BattleFixture::now() const
{
    return test::HeadlessHarness::clockSeconds() - start;
}

// Runs the body through the real controller and picks the result out of the notification it posts.
// Returns null if nothing was posted or the posted object is of another type, so callers should
// check before use.
DT_BattleResult* BattleFixture::convert(const std::string& body)
{
    DT_BattleResult* result = nullptr;
    // Must exist before fight is called, or the notification would go by unrecorded.
    test::NotificationLog log({"UI_Battle_Start"});
    BattleController* controller = BattleController::create();
    Msg* msg = new Msg();
    char* bytes = new char[body.size() + 1];
    // Copied by length, so zero bytes inside the encoded body survive.
    std::copy(body.begin(), body.end(), bytes);
    msg->setBody(bytes, static_cast<int>(body.size()));
    controller->fight(msg);
    msg->release();
    if (!log.entries().empty()) result = dynamic_cast<DT_BattleResult*>(log.entries().back().object);
    if (result) {
        // The extra reference keeps the result valid for the whole test; TearDown gives it back.
        result->retain();
        kept.push_back(result);
    }
    return result;
}

}  // namespace battletest
