/*
 * Loads the tower's level table into a dictionary keyed by id text and answers lookups from it.
 * The row callback of the loader also tracks the highest group, so a lookup of that maximum costs
 * nothing later. The lookups by number and by triple all end in the text lookup, which answers
 * null until the loader has run. The ranking array is kept apart from the table and is swapped
 * whole by its setter.
 */
#include "Classes/main/manager/LiudaoManager.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/main/object/Liudao.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"

namespace {

LiudaoManager* s_instance = nullptr;

}  // namespace

LiudaoManager* LiudaoManager::shareManager()
{
    if (s_instance == nullptr) s_instance = new LiudaoManager();
    return s_instance;
}

void LiudaoManager::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

LiudaoManager::~LiudaoManager()
{
    MM_SAFE_RELEASE(m_rankArr);
    MM_SAFE_RELEASE(m_levelDict);
}

void LiudaoManager::initLiudao(CSVFile*, ConfigHelper* helper)
{
    if (m_levelDict == nullptr) m_levelDict = new marmot::MMDictionary();
    // Starts the maximum afresh for this load, while the dictionary keeps entries of an earlier
    // load whose ids do not come again.
    m_maxGroupId = "0";
    ConfigHelper::forEachRow(helper, "LiudaoManager", "XLevelSix.csv", [this](ConfigHelper& row) {
        auto* level = new Liudao();
        row.CSVRead("id", level->typeId);
        row.CSVRead("groupID", level->groupID);
        row.CSVRead("groupName", level->groupName);
        row.CSVRead("firstWinItemDisplayCode", level->firstWinItemDisplayCode);
        row.CSVRead("awardStr", level->awardStr);
        row.CSVRead("levelIndex", level->levelIndex);
        row.CSVRead("stance1", level->stance1);
        row.CSVRead("npcCount", level->npcCount);
        row.CSVRead("baseCoin", level->baseCoin);
        row.CSVRead("baseMerit", level->baseMerit);
        m_levelDict->setObject(level, level->typeId);
        // The dictionary holds its own reference, so this gives up the one from new and leaves the
        // dictionary as owner.
        level->release();
        // By number: a tier "10" beats "9".
        if (std::atoll(level->groupID.c_str()) > std::atoll(m_maxGroupId.c_str())) m_maxGroupId = level->groupID;
    });
}

Liudao* LiudaoManager::getLvByID(const std::string& id) const
{
    if (m_levelDict == nullptr) return nullptr;
    return dynamic_cast<Liudao*>(m_levelDict->objectForKey(id));
}

Liudao* LiudaoManager::getLvByID(int id) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", id);
    return getLvByID(std::string(text));
}

marmot::MMArray* LiudaoManager::getLvAryByID(int id) const
{
    marmot::MMArray* levels = marmot::MMArray::create();
    for (int i = 0; i < 3; ++i) {
        // Missing ids are skipped, not padded: for id 7 with no entry 8 the array holds 7 and 9,
        // so a position in it is not a sure difficulty number.
        if (Liudao* level = getLvByID(id + i)) levels->addObject(level);
    }
    return levels;
}

marmot::MMArray* LiudaoManager::getRankArr() const
{
    return m_rankArr;
}

void LiudaoManager::setRankArr(marmot::MMArray* rows)
{
    if (rows == m_rankArr) return;
    // Retain comes before release so that the new array is held before the old one can go.
    MM_SAFE_RETAIN(rows);
    MM_SAFE_RELEASE(m_rankArr);
    m_rankArr = rows;
}

const std::string& LiudaoManager::getMaxGroupId() const
{
    return m_maxGroupId;
}
