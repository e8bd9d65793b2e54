#pragma once

#include <cstdint>
#include <string>

namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot
class CSVFile;
class ConfigHelper;
class FriendArena;
class TempleGhostInMy;
class TempleGoastResult;
class TempleLevelData;
class TempleTaskData;

// The temple's process-wide flags, steered by the temple screen's automatic
// run and its mount-capture chain (main thread only, all start at zero):
// the run is on; the mount type of the queued encounter (0: none); the open
// capture popup offers that encounter rather than a mount beaten in a task.
extern bool S_AUTO_TEMPLE_RUN;
extern int64_t S_AUTO_TEMPLE_NEXT_HORSE_ID;
extern bool S_AUTO_TEMPLE_NEXT_HORSE_EVENT;

// The temple store: the task and level tables, the current task index and
// the task loop's busy flag, and the ghost state that "GhostStatus" fills
// (believers, ghosts in the player's temple, harassment results and the
// ghosts not yet shown). Created on first use and kept for the process's
// life (tests excepted). Main thread only.
class TempleManager {
public:
    static TempleManager* shareManager();
    // Tests: forgets everything, the three flags included.
    static void destroyForTests();

    // Start-up loaders (the first argument is not read); a second call adds
    // to the same table, a repeated key replaces the row before.
    void initTempleTask(CSVFile* unused, ConfigHelper* helper);
    void initTempleLevel(CSVFile* unused, ConfigHelper* helper);

    // Borrowed rows, null when absent. A level above 36 reads row "36";
    // other texts are looked up unchanged.
    TempleLevelData* getTempleLevelDataByLevel(const std::string& level) const;
    TempleTaskData* getTempleTaskByID(const std::string& id) const;
    // The row of the current task index (borrowed), or null.
    TempleTaskData* currentTask() const { return getTempleTaskByID(m_sTempleTaskIndex); }

    // Stores the current task index and ends the busy state.
    void setTempleTaskIndex(const std::string& index);
    std::string getTempleTaskIndex() const { return m_sTempleTaskIndex; }

    // Ghost state. The arrays retain their records; getters return them
    // borrowed (null before the first append where said).
    void removeData();
    marmot::MMArray* getXintuList() const { return m_pXintuList; }  // null before addFriends
    void addXintu(const std::string& id);
    void addFriends(FriendArena* believer);
    void releaseFriendList();
    FriendArena* getFriendByOnlyID(const std::string& id) const;
    void addCatchableGoast(TempleGhostInMy* ghost);
    marmot::MMArray* getCatchableGoasts() const { return m_pCatchableGoasts; }
    void addGoastResult(TempleGoastResult* result);
    marmot::MMArray* getGoastResult() const { return m_pGoastResult; }
    int getSuccessTimes();
    int getFailTimes();
    int getBeTimes();
    // Believers won by harassment: 200 a success, 100 a failure.
    int getXintuCount();

    int m_nGoastCount = 0;     // ghosts in the temple not yet shown
    bool m_bTaskBusy = false;  // a task's action is under way

private:
    TempleManager() = default;
    ~TempleManager();
    int countResults(int kind);

    marmot::MMDictionary* m_pTempleTaskDict = nullptr;
    marmot::MMDictionary* m_pTempleLevelDict = nullptr;
    std::string m_sTempleTaskIndex;
    marmot::MMArray* m_pGoastResult = nullptr;
    marmot::MMArray* m_pCatchableGoasts = nullptr;
    marmot::MMArray* m_pXintuList = nullptr;
};
