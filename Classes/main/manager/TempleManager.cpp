/*
 * Loads the temple's task and level tables into dictionaries and gathers the believers, ghosts and
 * harassment results that callers append at run time. The loaders make the dictionaries and the
 * first append makes each array, so lookups made earlier find null and must be checked. Records
 * are held by reference count: the containers own them and callers only borrow. Success, failure
 * and believer figures are not stored but counted from the result array at each call, so they drop
 * to zero once removeData has emptied it.
 */
#include "Classes/main/manager/TempleManager.h"

#include <cstdlib>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/TempleGhostInMy.h"
#include "Classes/main/object/TempleGoastResult.h"
#include "Classes/main/object/TempleLevelData.h"
#include "Classes/main/object/TempleTaskData.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMDictionary.h"

// The run flag and the queued encounter live with the battle replay, which
// read them first; the event mode is the temple's alone.
bool S_AUTO_TEMPLE_NEXT_HORSE_EVENT = false;

namespace {

TempleManager* s_instance = nullptr;

// The level rows end at 36; higher levels read the top row.
const int kTopLevel = 36;

// Retains the array that create() returns, so that it outlives the current autorelease pool; the
// release in the destructor pairs with this.
marmot::MMArray* newArray()
{
    marmot::MMArray* array = marmot::MMArray::create();
    array->retain();
    return array;
}

}  // namespace

TempleManager* TempleManager::shareManager()
{
    if (s_instance == nullptr) s_instance = new TempleManager();
    return s_instance;
}

void TempleManager::destroyForTests()
{
    // Deleting the instance does not touch the three flags, which are globals outside it, so they
    // are reset by hand below.
    delete s_instance;
    s_instance = nullptr;
    S_AUTO_TEMPLE_RUN = false;
    S_AUTO_TEMPLE_NEXT_HORSE_ID = 0;
    S_AUTO_TEMPLE_NEXT_HORSE_EVENT = false;
}

TempleManager::~TempleManager()
{
    // The macro skips null pointers, so a table never loaded or an array never filled needs no
    // check here.
    MM_SAFE_RELEASE(m_pTempleTaskDict);
    MM_SAFE_RELEASE(m_pTempleLevelDict);
    MM_SAFE_RELEASE(m_pGoastResult);
    MM_SAFE_RELEASE(m_pCatchableGoasts);
    MM_SAFE_RELEASE(m_pXintuList);
}

void TempleManager::initTempleTask(CSVFile*, ConfigHelper* helper)
{
    // An object made with new already belongs to the manager, so no retain follows, unlike in
    // newArray.
    if (m_pTempleTaskDict == nullptr) m_pTempleTaskDict = new marmot::MMDictionary();
    ConfigHelper::forEachRow(helper, "TempleManager", "XLevelTemple.csv", [this](ConfigHelper& row) {
        auto* task = new TempleTaskData();
        row.CSVRead("id", task->id);
        row.CSVRead("taskType", task->taskType);
        row.CSVRead("name", task->name);
        row.CSVRead("code", task->code);
        row.CSVRead("request", task->request);
        row.CSVRead("response1", task->response1);
        row.CSVRead("response2", task->response2);
        row.CSVRead("enemyTypeId", task->enemyTypeId);
        row.CSVRead("cutType", task->cutType);
        row.CSVRead("shakeType", task->shakeType);
        row.CSVRead("specialTargetId", task->specialTargetId);
        row.CSVRead("baseBelieverIncrease", task->baseBelieverIncrease);
        row.CSVRead("baseMeritIncrease", task->baseMeritIncrease);
        m_pTempleTaskDict->setObject(task, task->id);
        // The dictionary has retained the row, so giving up the reference from new leaves it the
        // only owner; without this line every row would leak.
        task->release();
    });
    m_nGoastCount = 0;
}

void TempleManager::initTempleLevel(CSVFile*, ConfigHelper* helper)
{
    if (m_pTempleLevelDict == nullptr) m_pTempleLevelDict = new marmot::MMDictionary();
    ConfigHelper::forEachRow(helper, "TempleManager", "XTempleExp.csv", [this](ConfigHelper& row) {
        auto* level = new TempleLevelData();
        row.CSVRead("level", level->level);
        row.CSVRead("name", level->name);
        row.CSVRead("code", level->code);
        row.CSVRead("believerRequirement", level->believerRequirement);
        row.CSVRead("backgroundPeople", level->backgroundPeople);
        row.CSVRead("rewardStr", level->rewardStr);
        // The key is the level's text as the file has it, so a lookup matches by text: "07" does
        // not find a row "7".
        m_pTempleLevelDict->setObject(level, level->level);
        level->release();
    });
}

TempleLevelData* TempleManager::getTempleLevelDataByLevel(const std::string& level) const
{
    if (m_pTempleLevelDict == nullptr) return nullptr;
    // Level "40" reads row "36", while "36" and below pass as they are. Text that is not a number
    // counts as 0 in atoi and is also looked up unchanged.
    const std::string key = std::atoi(level.c_str()) > kTopLevel ? std::to_string(kTopLevel) : level;
    return dynamic_cast<TempleLevelData*>(m_pTempleLevelDict->objectForKey(key));
}

TempleTaskData* TempleManager::getTempleTaskByID(const std::string& id) const
{
    if (m_pTempleTaskDict == nullptr) return nullptr;
    return dynamic_cast<TempleTaskData*>(m_pTempleTaskDict->objectForKey(id));
}

void TempleManager::setTempleTaskIndex(const std::string& index)
{
    m_sTempleTaskIndex = index;
    m_bTaskBusy = false;
}

// Forgets the ghost state but keeps the believers themselves, clearing only their marks. The
// emptied arrays stay allocated, so their getters then return an empty array rather than null.
void TempleManager::removeData()
{
    m_nGoastCount = 0;
    if (m_pGoastResult) m_pGoastResult->removeAllObjects();
    if (m_pCatchableGoasts) m_pCatchableGoasts->removeAllObjects();
    for (unsigned i = 0; m_pXintuList && i < m_pXintuList->count(); ++i)
        if (auto* believer = dynamic_cast<FriendArena*>(m_pXintuList->objectAtIndex(i))) believer->isBeliever = false;
}

// Adds no record: it only marks believers already in the list, so addFriends must come first, and
// an id not found is dropped silently.
void TempleManager::addXintu(const std::string& id)
{
    // The ghost mark of a believer is its isBeliever flag; every match is marked.
    for (unsigned i = 0; m_pXintuList && i < m_pXintuList->count(); ++i) {
        auto* believer = dynamic_cast<FriendArena*>(m_pXintuList->objectAtIndex(i));
        if (believer && believer->m_id == id) believer->isBeliever = true;
    }
}

// Duplicates are not checked. With the same id added twice, getFriendByOnlyID returns the earlier
// record while addXintu marks both.
void TempleManager::addFriends(FriendArena* believer)
{
    if (believer == nullptr) return;
    if (m_pXintuList == nullptr) m_pXintuList = newArray();
    m_pXintuList->addObject(believer);
}

void TempleManager::releaseFriendList()
{
    // The array gives up its references here, so a believer borrowed earlier may be destroyed
    // unless someone else retains it.
    if (m_pXintuList) m_pXintuList->removeAllObjects();
}

FriendArena* TempleManager::getFriendByOnlyID(const std::string& id) const
{
    for (unsigned i = 0; m_pXintuList && i < m_pXintuList->count(); ++i) {
        auto* believer = dynamic_cast<FriendArena*>(m_pXintuList->objectAtIndex(i));
        if (believer && believer->m_id == id) return believer;
    }
    return nullptr;
}

void TempleManager::addCatchableGoast(TempleGhostInMy* ghost)
{
    if (ghost == nullptr) return;
    if (m_pCatchableGoasts == nullptr) m_pCatchableGoasts = newArray();
    // m_nGoastCount is not raised here; code that needs the two to agree must set the count
    // itself.
    m_pCatchableGoasts->addObject(ghost);
}

void TempleManager::addGoastResult(TempleGoastResult* result)
{
    if (result == nullptr) return;
    if (m_pGoastResult == nullptr) m_pGoastResult = newArray();
    m_pGoastResult->addObject(result);
}

int TempleManager::countResults(int kind)
{
    // Counting makes the array when it is missing, which is why this method is not const and why
    // getGoastResult is no longer null afterwards.
    if (m_pGoastResult == nullptr) m_pGoastResult = newArray();
    int count = 0;
    for (unsigned i = 0; i < m_pGoastResult->count(); ++i) {
        auto* result = dynamic_cast<TempleGoastResult*>(m_pGoastResult->objectAtIndex(i));
        if (result && result->resultType == kind) ++count;
    }
    return count;
}

int TempleManager::getSuccessTimes() { return countResults(1); }
int TempleManager::getFailTimes() { return countResults(0); }
int TempleManager::getBeTimes() { return countResults(2); }
// Three successes and two failures give 3 * 200 + 2 * 100 = 800; results of kind 2 add nothing.
int TempleManager::getXintuCount() { return getSuccessTimes() * 200 + getFailTimes() * 100; }
