#pragma once

#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

// One companion-set goal (a row of "XRewardRelation.csv") and its status as
// the server last reported it. The table fields never change after loading;
// the status fields change only through applyStatus. Texts are decimal ids.
class TianyuanCollectData : public marmot::MMObject {
public:
    static constexpr int kSlots = 8;

    std::string id;
    std::string name = "0";
    std::string award1ID = "0";
    std::string award2ID = "0";
    std::string award1Type = "0";  // wire entity type; "0": no award in that slot
    std::string award2Type = "0";
    std::string awardCount1 = "0";
    std::string npcIds[kSlots] = {"0", "0", "0", "0", "0", "0", "0", "0"};  // required companion types
    bool hasTakenAward = false;
    bool canTakeAward = false;
    std::string activeNpcIds[kSlots] = {"0", "0", "0", "0", "0", "0", "0", "0"};  // those the player has
    int npcCount = 0;        // entries of npcIds that are not "0"
    int activeNpcCount = 0;  // companions the last status listed
    std::string awardCount2 = "0";

    // Whether the type id is one of the present companions of the last status.
    bool isHaveActiveNPC(const std::string& typeId) const;
    // Takes one goal entry of a status: the two flags and the present
    // companion ids in the server's order. A goal has eight slots, so an
    // entry listing more keeps the first eight, but the count is the
    // server's: the progress shows every companion listed.
    void applyStatus(bool taken, bool claimable, const std::vector<std::string>& presentTypeIds);
};
