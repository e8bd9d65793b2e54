/*
 * Keeps two lookup tables keyed by ID and three lists of records in the order they were added. The
 * loaders fill the tables row by row, the add methods append to the lists and the release methods
 * empty them. The containers hold their contents through reference counts, so the lookups hand out
 * borrowed pointers that last only while the record stays in its container or is retained
 * elsewhere.
 */
#include "Classes/main/manager/SectarianManager.h"

#include "Classes/framework/ConfigHelper.h"
#include "Classes/main/object/SectRecords.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"

namespace {

marmot::MMArray* newArray()
{
    // create() returns an autoreleased array, so the extra retain keeps it alive until the
    // destructor's release.
    marmot::MMArray* array = marmot::MMArray::create();
    array->retain();
    return array;
}

void append(marmot::MMArray* array, marmot::MMObject* record)
{
    if (record != nullptr) array->addObject(record);
}

// The first record of `array` whose `field` equals `value`.
template <typename Record>
Record* findBy(marmot::MMArray* array, std::string Record::*field, const std::string& value)
{
    // The scan is linear and skips records of another type; if two records share a value, the one
    // added first wins.
    for (unsigned int i = 0; i < array->count(); ++i) {
        auto* record = dynamic_cast<Record*>(array->objectAtIndex(i));
        if (record != nullptr && record->*field == value) return record;
    }
    return nullptr;
}

}  // namespace

// The map dictionary comes from new and already carries its one reference, so it needs no retain.
// The title dictionary stays null until inititle runs.
SectarianManager::SectarianManager()
    : m_pAttackReportArr(newArray()),
      m_pOneJobInfoArr(newArray()),
      m_pOneMapInfoArr(newArray()),
      m_pSectMapDict(new marmot::MMDictionary())
{
}

SectarianManager::~SectarianManager()
{
    MM_SAFE_RELEASE(m_pSectTitleDict);
    MM_SAFE_RELEASE(m_pAttackReportArr);
    MM_SAFE_RELEASE(m_pOneJobInfoArr);
    MM_SAFE_RELEASE(m_pOneMapInfoArr);
    MM_SAFE_RELEASE(m_pSectMapDict);
}

void SectarianManager::initMapData(CSVFile*, ConfigHelper* helper)
{
    ConfigHelper::forEachRow(helper, "SectarianManager", "SectMap.csv", [this](ConfigHelper& row) {
        auto* map = new SectarianMapData();
        row.CSVRead("ID", map->ID);
        row.CSVRead("Name", map->Name);
        row.CSVRead("IsBase", map->IsBase);
        row.CSVRead("SectType", map->SectType);
        m_pSectMapDict->setObject(map, map->ID);
        // The dictionary holds its own reference after setObject, so this drops the one from new
        // and leaves the dictionary as the owner.
        map->release();
    });
}

void SectarianManager::inititle(CSVFile*, ConfigHelper* helper)
{
    // The count restarts only when the dictionary is created. Loading a table of 10 distinct IDs
    // twice therefore gives a count of 20, while the dictionary still has 10 entries.
    if (m_pSectTitleDict == nullptr) {
        m_pSectTitleDict = new marmot::MMDictionary();
        countoftitle = 0;
    }
    ConfigHelper::forEachRow(helper, "SectarianManager", "SectTitle.csv", [this](ConfigHelper& row) {
        auto* title = new secttitle();
        row.CSVRead("ID", title->ID);
        row.CSVRead("Lv", title->Lv);
        row.CSVRead("Name", title->Name);
        row.CSVRead("NeedCredit", title->NeedCredit);
        row.CSVRead("Attack", title->Attack);
        row.CSVRead("Defense", title->Defense);
        row.CSVRead("Hp", title->Hp);
        row.CSVRead("Magic", title->Magic);
        row.CSVRead("DailyMerit", title->DailyMerit);
        row.CSVRead("DailyCoin", title->DailyCoin);
        row.CSVRead("DailyFeat", title->DailyFeat);
        m_pSectTitleDict->setObject(title, title->ID);
        title->release();
        ++countoftitle;
    });
}

SectarianMapData* SectarianManager::getOneMapData(const std::string& id)
{
    return dynamic_cast<SectarianMapData*>(m_pSectMapDict->objectForKey(id));
}

secttitle* SectarianManager::getTitle(const std::string& id)
{
    return m_pSectTitleDict ? dynamic_cast<secttitle*>(m_pSectTitleDict->objectForKey(id)) : nullptr;
}

TempleOneInfoData* SectarianManager::getOneInfoData(const std::string& id)
{
    return findBy(m_pOneMapInfoArr, &TempleOneInfoData::id, id);
}

AttackReportData* SectarianManager::getAttackReportDataByID(const std::string& id)
{
    return findBy(m_pAttackReportArr, &AttackReportData::id, id);
}

bool SectarianManager::setMapTempleCount(const std::string& mapId, const std::string& count)
{
    SectarianMapData* map = getOneMapData(mapId);
    if (map == nullptr) return false;
    // Changes the shared row itself, so holders of a pointer from getOneMapData see the new count
    // too.
    map->TempleCount = count;
    return true;
}

void SectarianManager::addOneMapData(TempleOneInfoData* record)
{
    append(m_pOneMapInfoArr, record);
}

void SectarianManager::addOjobData(TempleOneInfoData* record)
{
    append(m_pOneJobInfoArr, record);
}

void SectarianManager::addAttackReportData(AttackReportData* record)
{
    append(m_pAttackReportArr, record);
}

void SectarianManager::releaseOneMapInfoData()
{
    // The array object stays, so a pointer from getOneMapInfoArr remains usable, but records that
    // nobody else retains are freed here.
    m_pOneMapInfoArr->removeAllObjects();
}

void SectarianManager::releaseJobInfoData()
{
    m_pOneJobInfoArr->removeAllObjects();
}

void SectarianManager::releaseAttackReportData()
{
    m_pAttackReportArr->removeAllObjects();
}
