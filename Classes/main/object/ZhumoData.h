#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
}

// One demon lord of the last lord list, numbers as decimal text (64-bit ids
// in full).
class ZhumoUnit : public marmot::MMObject {
public:
    static ZhumoUnit* create();

    std::string m_lordTypeId;
    std::string m_timeRemaining;    // seconds until the lord escapes
    std::string m_numberRemaining;  // "0": already killed
    std::string m_finderName;
    std::string m_totalRemainingHp;
    std::string m_totalHp;
    std::string m_level;
    std::string m_lordNumber;
    std::string m_lordId;    // second argument of the fight command
    std::string m_finderId;  // first argument of the fight command
};

// The player's demon-lord state as the last lord list left it: summons left
// today, the summon cool-down and the lords (own first, then friends').
// Person keeps one for the process.
class ZhumoData : public marmot::MMObject {
public:
    ZhumoData() = default;
    ~ZhumoData() override;
    static ZhumoData* create();

    // Makes the list on first use; the list retains the unit.
    void addZhumoUnit(ZhumoUnit* unit);
    // Empties the list, when there is one.
    void clear();
    // Borrowed; null until a lord was ever added.
    marmot::MMArray* getLoardList() const { return m_loardList; }

    std::string m_todaySummonRemaining;  // empty until the first list
    std::string m_coolDownTime;          // seconds; "0" or empty: none

private:
    marmot::MMArray* m_loardList = nullptr;  // retained
};
