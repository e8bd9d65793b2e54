#pragma once
// Shared set-up of the armature file tests: a throw-away resource folder, fresh
// registries, and recording sprite-sheet hooks in place of the sprite frame cache.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "extensions/MarmotStudio/Armature/utils/MMSpriteFrameCacheHelper.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "tests/support/ResourceFixture.h"

class ArmatureFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marmot::extension::MMArmatureDataManager::purge();
        marmot::extension::MMDataReaderHelper::purge();
        marmot::extension::MMSpriteFrameCacheHelper::setSpriteSheetHooks(
            [this](const std::string& plist, const std::string& image) { addedSheets.push_back(plist + "|" + image); },
            [this](const std::string& plist) { removedSheets.push_back(plist); });
    }

    void TearDown() override
    {
        marmot::extension::MMArmatureDataManager::purge();
        marmot::extension::MMDataReaderHelper::purge();
        marmot::extension::MMSpriteFrameCacheHelper::setSpriteSheetHooks(nullptr, nullptr);
        marmot::MMPoolManager::sharedPoolManager()->pop();
    }

    marmot::extension::MMArmatureDataManager* manager()
    {
        return marmot::extension::MMArmatureDataManager::sharedArmatureDataManager();
    }

    // Writes a resource and loads it through the manager; returns the path as passed.
    std::string load(const std::string& path, const std::string& bytes)
    {
        resources.writeResource(path, bytes);
        manager()->addArmatureFileInfo(path.c_str());
        return path;
    }

    marmot::test::ResourceFixture resources;
    std::vector<std::string> addedSheets;
    std::vector<std::string> removedSheets;
};
