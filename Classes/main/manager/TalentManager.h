#pragma once

#include <string>

namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot

class CSVFile;
class ConfigHelper;
class NPC;
class PerfectMatchActiveData;
class Talent;

// Which relation links a listing returns: 0 all, 1 only active, 2 only inactive.
typedef int TALENT_ACTIVE_TYPE;

// The talent table, and the relation links ("perfect matches") of the
// companions: a link of demand type 1 is active when each group of its demand
// text ("X:Y，Z": groups split at the full-width comma, alternatives at ":")
// names a companion of the current lineup or a temple protector. Reached
// through Singleton<TalentManager>::getInstance(); main thread only.
class TalentManager {
public:
    TalentManager() = default;
    ~TalentManager();

    TalentManager(const TalentManager&) = delete;
    TalentManager& operator=(const TalentManager&) = delete;

    // Start-up loader of "XTalent.csv" (the first argument is not read).
    void initTalent(CSVFile* unused, ConfigHelper* helper);
    Talent* getTalentByTypeID(std::string id);

    // A new autoreleased list of the group's type ids (texts).
    marmot::MMArray* getArrOfOneNeedPerfectMatch(std::string group);
    bool isActiveOnePerfectMatch(std::string demand);
    // A new autoreleased record, or null when `kind` excludes the link's state.
    PerfectMatchActiveData* getPerfectMatchActiveData(std::string relationName, std::string demand,
                                                      TALENT_ACTIVE_TYPE kind, NPC* owner);
    // New autoreleased list of the companion's own type-1 links that `kind`
    // admits, in link order; null for a null companion.
    marmot::MMArray* getPerfectMatchActiveDataOfNpc(NPC* npc, TALENT_ACTIVE_TYPE kind);
    // Whether some lineup member's type-1 link names the companion's type.
    bool canActivePerfectMatchInTeam(NPC* npc);
    // One record per lineup member's type-1 link that names the companion's
    // type, appended to `out`; returns `out`.
    marmot::MMArray* getActivePerfectMatchDataArr(marmot::MMArray* out, NPC* npc);

private:
    marmot::MMDictionary* m_talents = nullptr;
};
