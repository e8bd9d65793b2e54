/*
 * Loads the level, scene, dialogue, price, sign-in and companion-set tables once, then serves
 * lookups, counts and the sweep timer. Each loader creates its container and returns at once if it
 * already exists, so a repeated init keeps the objects already handed out. Scenes must be read
 * before levels, because a level is attached to its scene and dropped without one. initAllTaskData
 * clears the player's progress on those shared objects and leaves the tables in place. The
 * containers own the records, and lookups return borrowed pointers.
 */
#include "Classes/main/manager/TaskManager.h"

#include <cstdlib>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/SignData.h"
#include "Classes/main/object/Talk.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "Classes/ui/panel/task/data/TaskDataCenter.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"

namespace {

TaskManager* s_instance = nullptr;

// Every row of "config/<file>".
template <typename PerRow>
void readTable(ConfigHelper* helper, const char* file, PerRow perRow)
{
    ConfigHelper::forEachRow(helper, "TaskManager", file, perRow);
}

// The create() functions return autoreleased objects; this extra reference is what a member keeps
// until the destructor releases it.
template <typename T>
T* retained(T* object)
{
    object->retain();
    return object;
}

void readPrices(ConfigHelper* helper, const char* file, const char* column, marmot::MMArray* prices)
{
    readTable(helper, file, [&](ConfigHelper& row) {
        std::string price;
        row.CSVRead(column, price);
        prices->addObject(marmot::MMString::create(price));
    });
}

marmot::MMString* priceAt(marmot::MMArray* prices, int n, const char* what)
{
    if (prices == nullptr || prices->count() == 0) {
        marmot::MMLog("TaskManager: no %s prices; priced 0", what);
        return marmot::MMString::create("0");
    }
    const unsigned last = prices->count() - 1;
    // Past the end the last price repeats: with three prices, n = 2 and n = 7 both give the third.
    // A negative n turns into a very large unsigned value and ends at the last price too.
    unsigned index = static_cast<unsigned>(n);
    if (index > last) index = last;
    return static_cast<marmot::MMString*>(prices->objectAtIndex(index));
}

}  // namespace

TaskManager* TaskManager::shareManager()
{
    if (s_instance == nullptr) s_instance = new TaskManager();
    return s_instance;
}

void TaskManager::resetForTests()
{
    // Pointers obtained earlier from shareManager dangle after this; the next call builds an empty
    // manager that needs init again.
    delete s_instance;
    s_instance = nullptr;
}

TaskManager::~TaskManager()
{
    MM_SAFE_RELEASE(m_taskDic);
    MM_SAFE_RELEASE(m_signDataArr);
    MM_SAFE_RELEASE(m_tianyuanArr);
    MM_SAFE_RELEASE(m_sceneDic);
    MM_SAFE_RELEASE(m_spiritPriceArr);
    MM_SAFE_RELEASE(m_levelResetArr);
    MM_SAFE_RELEASE(m_talkDic);
    MM_SAFE_RELEASE(m_dataCenter);
}

// ---- Loading ----

void TaskManager::init(CSVFile* unused, ConfigHelper* helper)
{
    initStaminaCost(unused, helper);
    initTalkContent(unused, helper);
    initTasks(unused, helper);
    initSignItems(unused, helper);
    initTianyuanCSV(unused, helper);
    initLevelReset(unused, helper);
}

void TaskManager::initStaminaCost(CSVFile*, ConfigHelper* helper)
{
    // The array is created before reading, so a read that yields no rows is not retried by a later
    // call, and priceAt falls back to "0".
    if (m_spiritPriceArr) return;
    m_spiritPriceArr = retained(marmot::MMArray::create());
    readPrices(helper, "XSpiritPrice.csv", "spiritPrice", m_spiritPriceArr);
}

void TaskManager::initLevelReset(CSVFile*, ConfigHelper* helper)
{
    if (m_levelResetArr) return;
    m_levelResetArr = retained(marmot::MMArray::create());
    readPrices(helper, "XLevelReset.csv", "price", m_levelResetArr);
}

void TaskManager::initTalkContent(CSVFile*, ConfigHelper* helper)
{
    if (m_talkDic) return;
    m_talkDic = retained(marmot::MMDictionary::create());
    std::string previous = "-1";
    // While this is null, the first row opens a list even if its levelId equals the starting "-1".
    marmot::MMArray* current = nullptr;
    readTable(helper, "XLevelTalk.csv", [&](ConfigHelper& row) {
        auto* talk = new Talk();
        row.CSVRead("levelId", talk->levelId);
        row.CSVRead("sequenceNum", talk->sequenceNum);
        row.CSVRead("k", talk->qianhou);
        row.CSVRead("l", talk->speakerSide);
        row.CSVRead("talkAbout", talk->talkAbout);
        // A new run of rows starts a new list; a talk id whose rows are split
        // by other rows keeps only its last run.
        if (talk->levelId != previous || current == nullptr) {
            previous = talk->levelId;
            current = marmot::MMArray::create();
            // The key is an integer here, which getTalkContentForID relies on; the scene and level
            // tables use text keys. For levelIds 5, 5, 8, 5 the one-entry list of the last row
            // replaces the two-entry list of 5.
            m_talkDic->setObject(current, static_cast<intptr_t>(std::atoi(talk->levelId.c_str())));
        }
        current->addObject(talk);
        talk->release();
    });
}

void TaskManager::initTasks(CSVFile*, ConfigHelper* helper)
{
    if (m_sceneDic || m_taskDic) return;
    m_sceneDic = retained(marmot::MMDictionary::create());
    readTable(helper, "XScene.csv", [&](ConfigHelper& row) {
        auto* scene = new TaskScene();
        row.CSVRead("id", scene->id);
        row.CSVRead("name", scene->name);
        row.CSVRead("description", scene->description);
        row.CSVRead("treasureLevel", scene->treasureLevel);
        row.CSVRead("type", scene->type);
        row.CSVRead("awardStr", scene->awardStr);
        row.CSVRead("bgCode", scene->bgCode);
        scene->peachEaten = false;
        m_sceneDic->setObject(scene, scene->id);
        scene->release();
    });

    m_taskDic = retained(marmot::MMDictionary::create());
    int rowIndex = 0;
    readTable(helper, "XLevel.csv", [&](ConfigHelper& row) {
        auto* level = new TaskLevel();
        row.CSVRead("id", level->id);
        row.CSVRead("name", level->name);
        row.CSVRead("groupID", level->groupID);
        row.CSVRead("groupName", level->groupName);
        row.CSVRead("description", level->description);
        row.CSVRead("monsterNum", level->monsterNum);
        row.CSVRead("coinAward", level->coinAward);
        row.CSVRead("expAward", level->expAward);
        row.CSVRead("staminaCost", level->staminaCost);
        row.CSVRead("dailyLimit", level->dailyLimit);
        row.CSVRead("stance1", level->stance1);
        row.CSVRead("clearanceAwardString", level->clearanceAwardString);
        row.CSVRead("rareAwardString", level->rareAwardString);
        row.CSVRead("difficulty", level->difficulty);
        row.CSVRead("roleName", level->roleName);
        row.CSVRead("roleLv", level->roleLv);
        // Taken from the first row of the file, even if that level is dropped below for lack of a
        // scene.
        if (rowIndex == 0) m_firstLevelId = std::atoi(level->id.c_str());
        ++rowIndex;
        if (auto* scene = getSceneByID(level->groupID)) {
            scene->addLevel(level);
            m_taskDic->setObject(level, level->id);
        } else {
            marmot::MMLog("TaskManager: level %s names no scene (%s); dropped", level->id.c_str(),
                          level->groupID.c_str());
        }
        // Drops the reference from new. A level without a scene has no other owner and is freed
        // here, so the log call has to come before this.
        level->release();
    });
}

void TaskManager::initSignItems(CSVFile*, ConfigHelper* helper)
{
    if (m_signDataArr) return;
    m_signDataArr = retained(marmot::MMArray::create());
    readTable(helper, "XRewardLogin.csv", [&](ConfigHelper& row) {
        auto* item = new SignData();
        row.CSVRead("id", item->id);
        row.CSVRead("itemID", item->itemID);
        row.CSVRead("count", item->count);
        m_signDataArr->addObject(item);
        item->release();
    });
}

void TaskManager::initTianyuanCSV(CSVFile*, ConfigHelper* helper)
{
    if (m_tianyuanArr) return;
    m_tianyuanArr = retained(marmot::MMArray::create());
    readTable(helper, "XRewardRelation.csv", [&](ConfigHelper& row) {
        auto* goal = new TianyuanCollectData();
        row.CSVRead("id", goal->id);
        row.CSVRead("name", goal->name);
        row.CSVRead("award1ID", goal->award1ID);
        row.CSVRead("award2ID", goal->award2ID);
        row.CSVRead("award1Type", goal->award1Type);
        row.CSVRead("award2Type", goal->award2Type);
        row.CSVRead("awardCount1", goal->awardCount1);
        row.CSVRead("awardCount2", goal->awardCount2);
        int count = 0;
        // Column names count from Npc1, while the slots start at 0. "0" marks an empty slot: ids
        // 12, 0, 7 and zeros after them give npcCount 2, with the gap kept in npcIds.
        for (int i = 0; i < TianyuanCollectData::kSlots; ++i) {
            row.CSVRead("Npc" + std::to_string(i + 1), goal->npcIds[i]);
            if (goal->npcIds[i] != "0") ++count;
        }
        goal->npcCount = count;
        m_tianyuanArr->addObject(goal);
        goal->release();
    });
}

// ---- Lookups ----

TaskScene* TaskManager::getSceneByID(const std::string& id)
{
    return m_sceneDic ? dynamic_cast<TaskScene*>(m_sceneDic->objectForKey(id)) : nullptr;
}

TaskScene* TaskManager::getSceneByID(int id)
{
    // The table is keyed by the id text as written in the file, so 7 finds "7" but not "07".
    return getSceneByID(std::to_string(id));
}

TaskLevel* TaskManager::getTaskLevelByID(const std::string& id)
{
    return m_taskDic ? dynamic_cast<TaskLevel*>(m_taskDic->objectForKey(id)) : nullptr;
}

TaskLevel* TaskManager::getTaskLevelByID(int id)
{
    return getTaskLevelByID(std::to_string(id));
}

marmot::MMArray* TaskManager::getTalkContentForID(int id)
{
    return m_talkDic ? dynamic_cast<marmot::MMArray*>(m_talkDic->objectForKey(static_cast<intptr_t>(id))) : nullptr;
}

marmot::MMString* TaskManager::getStaminaCostByTimes(int n)
{
    return priceAt(m_spiritPriceArr, n, "stamina");
}

marmot::MMString* TaskManager::getLevelResetCostByTimes(int n)
{
    return priceAt(m_levelResetArr, n, "level reset");
}

int TaskManager::getSceneExCount()
{
    if (m_sceneDic == nullptr) return 0;
    int count = 0;
    marmot::MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_sceneDic, element)
    {
        // Ids above 100 are counted here, 100 itself is not. getSceneCount subtracts them: 12
        // scenes with 3 above 100 give 9 there.
        if (std::atoi(element->getStrKey()) > 100) ++count;
    }
    return count;
}

int TaskManager::getSceneCount()
{
    if (m_sceneDic == nullptr) return 0;
    return static_cast<int>(m_sceneDic->count()) - getSceneExCount();
}

int TaskManager::getTaskActiveCount()
{
    if (m_dataCenter == nullptr) m_dataCenter = retained(TaskDataCenter::create());
    return m_dataCenter->getActiveCount(getSceneCount());
}

void TaskManager::initAllTaskData()
{
    // Before the tables are loaded nothing is reset, the sweep time and the first-data flag
    // included.
    if (m_taskDic == nullptr) return;
    marmot::MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_taskDic, element)
    {
        auto* level = static_cast<TaskLevel*>(element->getObject());
        level->star = "0";
        level->attackCountToday = "0";
        // Scenes are reached through their levels, so a scene without any level keeps its flag.
        if (TaskScene* scene = getSceneByID(level->groupID)) scene->peachEaten = false;
    }
    setNextSweepTime(0);
    setIsFirstGetLevelData(true);
}

// ---- Companion-set goals ----

TianyuanCollectData* TaskManager::getTianyuanDataByID(std::string id)
{
    if (m_tianyuanArr == nullptr) return nullptr;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_tianyuanArr, object)
    {
        auto* goal = static_cast<TianyuanCollectData*>(object);
        if (goal->id == id) return goal;
    }
    return nullptr;
}

void TaskManager::sortTianyuanArr()
{
    if (m_tianyuanArr == nullptr || m_tianyuanArr->count() == 0) return;
    // Sorts the stored array in place, so holders of getTianyuanArr see the new order. It has to
    // run again after a goal's flags or active count change.
    UIHelper::stdSort(m_tianyuanArr, &TaskManager::compareTianyuan);
}

bool TaskManager::compareTianyuan(marmot::MMObject* a, marmot::MMObject* b)
{
    auto* first = static_cast<TianyuanCollectData*>(a);
    auto* second = static_cast<TianyuanCollectData*>(b);
    // Goals not yet taken come first, then those that can be taken, then the higher active count.
    // A taken goal with 5 active, an untaken one not ready with 4 and a ready one with 3 sort as
    // 3, 4, 5. Equal goals give false in both directions, as a sort requires of its comparison.
    if (first->hasTakenAward != second->hasTakenAward) return !first->hasTakenAward;
    if (first->canTakeAward != second->canTakeAward) return first->canTakeAward;
    return first->activeNpcCount > second->activeNpcCount;
}

// ---- State ----

long TaskManager::getNextSweepTime()
{
    return m_nextSweepTime;
}

void TaskManager::setNextSweepTime(long seconds)
{
    m_nextSweepTime = seconds;
    // The duration and the local moment it was set belong together, since remainingSweepTime
    // counts down from their sum. A caller that wants another starting moment must call
    // setSweepTimeOfLocal afterwards, because this overwrites it.
    setSweepTimeOfLocal(UIHelper::getTime());
}

long TaskManager::getSweepTimeOfLocal()
{
    return m_sweepTimeOfLocal;
}

void TaskManager::setSweepTimeOfLocal(long seconds)
{
    m_sweepTimeOfLocal = seconds;
}

bool TaskManager::getIsFirstGetLevelData()
{
    return m_isFirstGetLevelData;
}

void TaskManager::setIsFirstGetLevelData(bool value)
{
    m_isFirstGetLevelData = value;
}

int TaskManager::getTaskResetCount()
{
    return m_taskResetCount;
}

void TaskManager::setTaskResetCount(int count)
{
    m_taskResetCount = count;
}

int TaskManager::getFirstLevelId()
{
    return m_firstLevelId;
}

marmot::MMDictionary* TaskManager::getTaskDic()
{
    // Null until initTasks has run; the caller borrows the dictionary and must not release it.
    return m_taskDic;
}

marmot::MMArray* TaskManager::getSignDataArr()
{
    return m_signDataArr;
}

marmot::MMArray* TaskManager::getTianyuanArr()
{
    return m_tianyuanArr;
}

long TaskManager::remainingSweepTime()
{
    // With 60 seconds set at local time 1000, the result is 15 at 1045 and 0 from 1060 on.
    const long left = m_sweepTimeOfLocal + m_nextSweepTime - UIHelper::getTime();
    return left > 0 ? left : 0;
}

bool TaskManager::isCommandId(const std::string& id)
{
    // The loop below would accept an empty text, so it is refused first. "12" passes; "-1", "+3"
    // and "1a" do not. Only the characters are checked, not how large the number is.
    if (id.empty()) return false;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}
