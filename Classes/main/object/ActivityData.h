#pragma once
// The activity records the activity controller builds from the server's
// replies and keeps in the player record's event lists.

#include <string>

#include "Classes/main/object/CollectHeroAward.h"
#include "marmot/cocoa/MMObject.h"

// One tier of the accumulated top-up or spending event: progress (amount so
// far), requirement (the tier's threshold), taken and index from the
// collection-goal base; up to three award texts ("0" for an empty slot).
class TopUpAwardData : public CollectHeroAward {
public:
    static constexpr int kAwards = 3;
    TopUpAwardData()
    {
        progress = "0";
        requirement = "0";
    }
    std::string awardStrs[kAwards] = {"0", "0", "0"};
};

// One offer of the single top-up event.
class TopUpOnceAwardData : public marmot::MMObject {
public:
    static constexpr int kAwards = 3;
    int dollar = 0;
    int takecount = 0;
    int totaltopupcount = 0;
    int maxcount = 0;
    int index = -1;
    std::string awardStrs[kAwards] = {"0", "0", "0"};
};

// One gem shop offer.
class BaoyuData : public marmot::MMObject {
public:
    std::string id = "0";
    std::string price = "0";
    std::string hasbought = "0";
    std::string awardStr = "0";
};

// One treasure exchange rule: what it gives and up to two costs.
class XianbaoData : public marmot::MMObject {
public:
    static constexpr int kCosts = 2;
    std::string index = "0";
    std::string totaltakecount = "0";
    std::string takencount = "0";
    std::string newItemStr = "0";
    std::string costItemStrs[kCosts] = {"0", "0"};
};

// One row of the top-spenders ranking.
class ConsumptionData : public marmot::MMObject {
public:
    std::string characterid = "0";
    std::string charactername = "0";
    std::string characterlevel = "0";
    std::string consumeddollar = "0";
    std::string order = "0";
};

// One award row of the top-spenders ranking.
class xiaohaoawardData : public marmot::MMObject {
public:
    std::string rankTitle = "0";
    std::string quantityText = "0";
    std::string awardStr = "0";
};
