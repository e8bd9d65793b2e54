/*
 * Reads the alchemy recipes and level rows from CSV into retained arrays and serves them by type
 * or level. Recipes are split over three lists while loading, so a lookup by type only picks a
 * list. Levels are found by position, not by id.
 */
#include "Classes/main/manager/AlchemyManager.h"

#include "Classes/framework/ConfigHelper.h"
#include "Classes/main/object/AlchemyData.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"

namespace {

// Creates the list only once. A second run of a loader therefore appends its rows to those already
// there.
void makeList(marmot::MMArray*& list)
{
    if (list != nullptr) return;
    list = marmot::MMArray::create();
    list->retain();
}

}  // namespace

AlchemyManager::~AlchemyManager()
{
    MM_SAFE_RELEASE(m_alchemyExpArr);
    MM_SAFE_RELEASE(m_alchemyArr0);
    MM_SAFE_RELEASE(m_alchemyArr2);
    MM_SAFE_RELEASE(m_alchemyArr1);
}

void AlchemyManager::initAlchemyRecipe(CSVFile*, ConfigHelper* config)
{
    makeList(m_alchemyArr0);
    makeList(m_alchemyArr2);
    makeList(m_alchemyArr1);
    ConfigHelper::forEachRow(config, "AlchemyManager", "XAlchemistRecipe.csv", [this](ConfigHelper& row) {
        auto* recipe = new AlchemyData();
        row.CSVRead("id", recipe->m_id);
        row.CSVRead("goldMetallurgyType", recipe->m_goldMetallurgyType);
        row.CSVRead("needGoldMetallurgyLv", recipe->m_needGoldMetallurgyLv);
        row.CSVRead("getEXP", recipe->m_getEXP);
        row.CSVRead("needStr", recipe->m_needStr);
        row.CSVRead("awardStr", recipe->m_awardStr);
        const std::string& type = recipe->m_goldMetallurgyType;
        // "0" and "1" have lists of their own; any other text, even an empty one, lands in
        // m_alchemyArr2.
        marmot::MMArray* list = type == "0" ? m_alchemyArr0 : type == "1" ? m_alchemyArr1 : m_alchemyArr2;
        list->addObject(recipe);
        recipe->release();
    });
}

void AlchemyManager::initAlchemyExp(CSVFile*, ConfigHelper* config)
{
    makeList(m_alchemyExpArr);
    ConfigHelper::forEachRow(config, "AlchemyManager", "XAlchemistExp.csv", [this](ConfigHelper& row) {
        auto* level = new AlchemyLevelData();
        row.CSVRead("id", level->m_id);
        row.CSVRead("upgradeExp", level->m_upgradeExp);
        row.CSVRead("rewardStr", level->m_rewardStr);
        // Row order matters here, because getAlchemyExpByLevel takes the first row as level 1.
        m_alchemyExpArr->addObject(level);
        level->release();
    });
}

marmot::MMArray* AlchemyManager::getAlchemyArrByType(AlchemyType type) const
{
    switch (type) {
    case AlchemyType_0: return m_alchemyArr0;
    case AlchemyType_1: return m_alchemyArr1;
    case AlchemyType_2: return m_alchemyArr2;
    }
    // Reached only by a value outside the three enumerators.
    return nullptr;
}

// Levels count from 1 and indexes from 0: with 10 rows, level 10 reads index 9, while 0 and 11
// give null. The null test on the array covers a call before initAlchemyExp.
AlchemyLevelData* AlchemyManager::getAlchemyExpByLevel(int level) const
{
    if (m_alchemyExpArr == nullptr || level < 1 || level > static_cast<int>(m_alchemyExpArr->count())) return nullptr;
    return dynamic_cast<AlchemyLevelData*>(m_alchemyExpArr->objectAtIndex(static_cast<unsigned int>(level - 1)));
}
