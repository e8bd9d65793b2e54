/*
 * Checks how armature exports are registered, looked up, replaced and removed in the shared data
 * manager. Loading a path puts its armatures, animations and textures in tables keyed by record
 * name, and also lists those names under the path, so that a later removal knows what to drop.
 * Sheet loading is only recorded here: addedSheets and removedSheets show what the manager asked
 * for, and they keep growing through a test. A path counts as loaded until it is removed, which
 * decides whether adding it again reads the file.
 */
#include <gtest/gtest.h>

#include "ArmatureFileTest.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "tests/support/ArmatureFixtures.h"

using marmot::extension::MMArmatureData;
using marmot::extension::MMDataReaderHelper;
using marmot::extension::MMRelativeData;

namespace {

using ArmatureDataManager = ArmatureFileTest;

TEST_F(ArmatureDataManager, LoadingAFileRegistersItsRecordsAndSheetsOnce)
{
    const std::string path = load("image/battle/hero/hero.ExportJson", marmot::test::heroExportJson());
    ASSERT_NE(manager()->getArmatureData("hero"), nullptr);
    ASSERT_NE(manager()->getArmatureData("weapon"), nullptr);
    EXPECT_NE(manager()->getAnimationData("hero"), nullptr);
    EXPECT_NE(manager()->getTextureData("hero_body_a"), nullptr);
    EXPECT_TRUE(manager()->isAutoLoadSpriteFile());
    // An entry is the plist and the image joined by a bar, both resolved against the folder of the
    // export.
    EXPECT_EQ(addedSheets, (std::vector<std::string>{"image/battle/hero/hero0.plist|image/battle/hero/hero0.png"}));

    // The same pointer after a second add shows that the records were not built again, which an
    // equal name could not show.
    MMArmatureData* first = manager()->getArmatureData("hero");
    manager()->addArmatureFileInfo(path.c_str());
    EXPECT_EQ(manager()->getArmatureData("hero"), first);
    EXPECT_EQ(addedSheets.size(), 1u);

    const MMRelativeData* relative = manager()->getRelativeData(path.c_str());
    EXPECT_EQ(relative->plistFiles, (std::vector<std::string>{"image/battle/hero/hero0.plist"}));
    // Vectors compare in order, so these checks also fix the order in which the names are listed.
    EXPECT_EQ(relative->armatures, (std::vector<std::string>{"hero", "weapon"}));
    EXPECT_EQ(relative->animations, (std::vector<std::string>{"hero", "weapon"}));
    EXPECT_EQ(relative->textures, (std::vector<std::string>{"hero_body_a", "hero_body_b", "weapon_blade"}));
}

TEST_F(ArmatureDataManager, RemovedFileIsForgottenAndReadAgain)
{
    const std::string path = load("fx/hero.ExportJson", marmot::test::heroExportJson());
    manager()->removeArmatureFileInfo(path.c_str());
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("weapon"), nullptr);
    EXPECT_EQ(manager()->getTextureData("weapon_blade"), nullptr);
    EXPECT_EQ(removedSheets, (std::vector<std::string>{"fx/hero0.plist"}));
    // A path left in this list would make the add below do nothing.
    EXPECT_TRUE(MMDataReaderHelper::getConfigFileList().empty());

    manager()->addArmatureFileInfo(path.c_str());
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(addedSheets.size(), 2u);
    // Two names, not four: the old entry went with the file instead of being appended to.
    EXPECT_EQ(manager()->getRelativeData(path.c_str())->armatures.size(), 2u);
}

TEST_F(ArmatureDataManager, UnknownPathGetsAnEmptyEntryUntilRemoved)
{
    // Looking up an unknown path creates its entry, so the result can be used without a null
    // check.
    MMRelativeData* entry = manager()->getRelativeData("never/loaded.ExportJson");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->armatures.empty());
    // Written through the returned pointer, the name marks the stored entry: finding it again
    // proves that neither a lookup nor addRelativeData replaces an existing one.
    entry->armatures.push_back("kept");
    EXPECT_EQ(manager()->getRelativeData("never/loaded.ExportJson")->armatures.size(), 1u);
    manager()->addRelativeData("never/loaded.ExportJson");
    EXPECT_EQ(manager()->getRelativeData("never/loaded.ExportJson")->armatures.size(), 1u);
    manager()->removeArmatureFileInfo("never/loaded.ExportJson");
    EXPECT_TRUE(manager()->getRelativeData("never/loaded.ExportJson")->armatures.empty());
}

TEST_F(ArmatureDataManager, LaterFileReplacesARecordOfTheSameNameAndEitherRemovalDropsIt)
{
    load("a/hero.ExportJson", marmot::test::heroExportJson());
    MMArmatureData* first = manager()->getArmatureData("hero");
    load("b/hero.ExportJson", marmot::test::heroExportJson());
    MMArmatureData* second = manager()->getArmatureData("hero");
    EXPECT_NE(first, second);
    // Removal goes by name, not by owner. The file a lists "hero", so the record that b put in its
    // place is dropped too, while b's sheet stays.
    manager()->removeArmatureFileInfo("a/hero.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(removedSheets, (std::vector<std::string>{"a/hero0.plist"}));
}

TEST_F(ArmatureDataManager, UnreadableFileIsRememberedUntilRemoved)
{
    manager()->addArmatureFileInfo("missing/hero.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    resources.writeResource("missing/hero.ExportJson", marmot::test::heroExportJson());
    // The file exists by now, but the failed first attempt already marked the path as loaded. Only
    // the removal below clears that mark.
    manager()->addArmatureFileInfo("missing/hero.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    manager()->removeArmatureFileInfo("missing/hero.ExportJson");
    manager()->addArmatureFileInfo("missing/hero.ExportJson");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

TEST_F(ArmatureDataManager, DirectRegistrationListsNamesPerFile)
{
    MMArmatureData* data = MMArmatureData::create();
    manager()->addArmatureData("x", data, "one.json");
    // The name table holds one record per name, while the per-file list takes the name again on
    // each call.
    manager()->addArmatureData("x", data, "one.json");
    EXPECT_EQ(manager()->getRelativeData("one.json")->armatures, (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(manager()->getArmatureData("x"), data);
    manager()->removeArmatureData("x");
    // Removing a name that is already gone must be harmless.
    manager()->removeArmatureData("x");
    EXPECT_EQ(manager()->getArmatureData("x"), nullptr);
}

}  // namespace
