#pragma once

#include <string>

namespace marmot {
class MMArray;
class MMDictionary;
class MMObject;
class MMString;
}  // namespace marmot

class CSVFile;
class ConfigHelper;
class TaskDataCenter;
class TaskLevel;
class TaskScene;
class TianyuanCollectData;

// Keeper of the campaign's tables (scenes, levels, dialogue lines, the price
// lists of stamina and of level attempts, the sign-in items and the
// companion-set goals) and of the campaign state that is not per level: the
// sweep cool-down, the count of attempt purchases and the flag that makes
// the campaign fetch its level records. The per-level progress (stars,
// attacks of today, peach flags) lives in the level and scene records, which
// the campaign replies fill. The tables are read once at start-up and never
// change; records are owned by the manager and handed out borrowed.
// Main thread only; one instance for the process.
class TaskManager {
public:
    // Made on the first call (loads nothing).
    static TaskManager* shareManager();
    // Tests: forgets the instance with its tables and state.
    static void resetForTests();

    // The start-up loading: the seven tables in order, each read once. The
    // first argument is not read; a null helper reads through one of the
    // manager's own.
    void init(CSVFile* unused, ConfigHelper* helper);
    void initStaminaCost(CSVFile* unused, ConfigHelper* helper);  // "XSpiritPrice.csv"
    void initTalkContent(CSVFile* unused, ConfigHelper* helper);  // "XLevelTalk.csv"
    void initTasks(CSVFile* unused, ConfigHelper* helper);        // "XScene.csv", "XLevel.csv"
    void initSignItems(CSVFile* unused, ConfigHelper* helper);    // "XRewardLogin.csv"
    void initTianyuanCSV(CSVFile* unused, ConfigHelper* helper);  // "XRewardRelation.csv"
    void initLevelReset(CSVFile* unused, ConfigHelper* helper);   // "XLevelReset.csv"

    // ---- Lookups (borrowed records; null for an id no record has) ----
    TaskScene* getSceneByID(const std::string& id);
    TaskScene* getSceneByID(int id);
    TaskLevel* getTaskLevelByID(const std::string& id);
    TaskLevel* getTaskLevelByID(int id);
    // The lines of a talk id in file order; null when it has none.
    marmot::MMArray* getTalkContentForID(int id);
    // The price of the n-th purchase (from 0); the last price for n past the
    // end or negative; "0" for an empty list. Borrowed or autoreleased.
    marmot::MMString* getStaminaCostByTimes(int n);
    marmot::MMString* getLevelResetCostByTimes(int n);
    // Campaign scenes (ids 1 to the count): all scenes but those above 100.
    int getSceneCount();
    int getSceneExCount();
    // Campaign scenes open to the player.
    int getTaskActiveCount();
    // Clears every level's stars and attacks of today and every scene's peach
    // flag, the sweep cool-down, and sets the fetch flag.
    void initAllTaskData();

    // ---- Companion-set goals ----
    // The first goal (in the list's current order) whose id equals `id`.
    TianyuanCollectData* getTianyuanDataByID(std::string id);
    void sortTianyuanArr();
    // True when goal a goes before goal b: awards not yet taken first, then
    // claimable ones, then more companions present.
    static bool compareTianyuan(marmot::MMObject* a, marmot::MMObject* b);

    // ---- State ----
    // Also stores the local clock as the moment of the report.
    virtual long getNextSweepTime();
    virtual void setNextSweepTime(long seconds);
    virtual long getSweepTimeOfLocal();
    virtual void setSweepTimeOfLocal(long seconds);
    virtual bool getIsFirstGetLevelData();
    virtual void setIsFirstGetLevelData(bool value);
    virtual int getTaskResetCount();
    virtual void setTaskResetCount(int count);
    virtual int getFirstLevelId();
    // The manager's own containers, borrowed.
    virtual marmot::MMDictionary* getTaskDic();
    virtual marmot::MMArray* getSignDataArr();
    virtual marmot::MMArray* getTianyuanArr();

    // Seconds of sweep cool-down still to run at the local clock's now.
    long remainingSweepTime();
    // Whether a table id may go into a command line: digits only.
    static bool isCommandId(const std::string& id);

    virtual ~TaskManager();

private:
    TaskManager() = default;

    long m_nextSweepTime = 0;
    long m_sweepTimeOfLocal = 0;
    bool m_isFirstGetLevelData = true;
    int m_taskResetCount = 0;
    int m_firstLevelId = 0;
    marmot::MMDictionary* m_taskDic = nullptr;
    marmot::MMArray* m_signDataArr = nullptr;
    marmot::MMArray* m_tianyuanArr = nullptr;
    marmot::MMDictionary* m_sceneDic = nullptr;
    marmot::MMArray* m_spiritPriceArr = nullptr;
    marmot::MMArray* m_levelResetArr = nullptr;
    marmot::MMDictionary* m_talkDic = nullptr;
    TaskDataCenter* m_dataCenter = nullptr;
};
