#pragma once

#include <string>

#include "Classes/framework/SortAble.h"
#include "Classes/main/interface/IllustrationData.h"
#include "Classes/main/interface/QualityAble.h"
#include "Classes/main/interface/SelectObjectData.h"
#include "Classes/main/object/Info.h"

namespace marmot {
class MMArray;
class MMString;
}  // namespace marmot

// What PersonManager::copyNpcByType makes from a template.
typedef int NPC_TYPE;
enum : NPC_TYPE { NPC_TYPE_CHARACTER = 0, NPC_TYPE_NPC = 1, NPC_TYPE_SOUL = 2 };

// The record of a companion, spirit stone or monster: one row of the
// companion (or monster) table plus the values the server sends for one
// instance. The sort value (SortAble) is the battle power. Numbers are held
// as decimal text. Made by PersonManager::copyNpcByType, owned by the lists
// that hold it.
class Character : public Info, public SortAble, public QualityAble, public IllustrationData, public SelectObjectData {
public:
    Character();
    ~Character() override;

    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // Template columns (table "XNpc.csv"; a monster row fills the first five).
    std::string gender;  // read through sexOf
    std::string baseAttack;
    std::string baseDefense;
    std::string baseMagic;
    std::string baseHp;
    std::string geniusMagicType;  // type id of the innate magic item
    std::string spiritToRecruit;
    std::string relationName[6];
    std::string relationDescription[6];
    std::string evoluationLevel;
    std::string evoluationTargetId;
    std::string OffsetX;
    std::string OffsetY;
    std::string evolveRequiredLevel;
    std::string compelPrice;
    std::string cardMeritNum;
    std::string spiritMeritNum;
    std::string mifaId[3];
    std::string ActorRankID;
    std::string BookLimit;
    std::string arcaneTalentId[7];     // talents unlocked by potential grades 1 to 7
    std::string gradeNeedStr[7];       // rank-up requirements of grades 0 to 6 (award texts)
    std::string karmaDemandTypeInt[6];  // kind of each relation demand
    std::string karmaDemandId[6];       // what each relation demands

    // Filled by the copy and by the server.
    std::string baseBattlePower;
    std::string relation;           // bit mask of the active relations
    std::string potential = "0";    // rank-up grade reached
    int activatedMifaIndex = 0;
    NPC_TYPE kind = NPC_TYPE_CHARACTER;

    // The sex a "gender" value names, in either form the tables and records
    // write it: "1" or "男" male (kMale), "2" or "女" female (kFemale); 0 for
    // anything else.
    static constexpr int kMale = 1;
    static constexpr int kFemale = 2;
    static int sexOf(const std::string& gender);
    bool isMale() const { return sexOf(gender) == kMale; }

    // The non-zero arcane talent ids, in order.
    void initTalent();
    void selectID(const std::string& id);
    marmot::MMArray* getArcaneTalentIdList() const { return m_arcaneTalentIds; }
    // The talent that grade `potential` unlocks (entry potential - 1, clamped
    // to 0..6); "" when the list is shorter.
    std::string getTalentIdByPotential(const std::string& potential) const;

    // The seven rank-up requirements, empty ones included.
    void initGrade();
    void selectGradeItem(const std::string& text);
    // The requirement of the next rank-up from grade `potential`.
    std::string getGradeItemByPotential(const std::string& potential) const;

    // The six relation demand types, demand texts and relation names.
    void initPerfectMatchActiveData();
    marmot::MMArray* getPerfectMatchTypeArr() const { return m_perfectMatchTypes; }
    marmot::MMArray* getPerfectMatchActiveNeedArr() const { return m_perfectMatchNeeds; }
    // The relation name of link i (0-based), or null outside the list.
    marmot::MMString* getRelationNameByIndex(int i) const;

private:
    static std::string entry(marmot::MMArray* list, int index);

    marmot::MMArray* m_arcaneTalentIds;
    marmot::MMArray* m_gradeItems;
    marmot::MMArray* m_perfectMatchTypes;
    marmot::MMArray* m_perfectMatchNeeds;
    marmot::MMArray* m_relationNames;
};
