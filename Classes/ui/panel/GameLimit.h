#pragma once

#include <string>

// Kinds of paid goods the device counts per account.
enum LimitType {
    LimitType_BuyTreasure = 0,      // the shop's gold chest, by the count bought
    LimitType_BuyKey = 1,           // the shop's gold key, by the count bought
    LimitType_TenDrawOne = 2,       // a paid draw of the first companion grade
    LimitType_HundredDrawOne = 3,   // a paid draw of the second grade
    LimitType_TopDrawOne = 4,       // a single paid top-grade draw
    LimitType_TopDrawTen = 5,       // a top-grade batch of ten draws
    LimitType_Horse = 6,            // a mount talent refine
    LimitType_OpenTreasureOne = 7,  // one chest opened from the bag
    LimitType_OpenTreasureTen = 8,  // chests opened in a batch
    LimitType_Count = 9
};

// Local purchase counters: how often this account bought or used each kind of
// paid goods on this device, kept in the user defaults under the stored user
// name followed by the kind's key word. They count only: nothing is ever
// blocked and no cap applies. Main thread only; one instance, never
// destroyed.
class GameLimit {
public:
    static GameLimit* getInstance();

    // Never blocks: false for every kind.
    bool isLimit(LimitType type, bool show);
    // No cap: -1 for every kind.
    int getRemaindCount(LimitType type);
    // Adds `count` to the kind's counter and writes the store to disk; a
    // kind outside 0..8 is logged and ignored.
    void addLimitCount(LimitType type, int count);

    // The key word of a kind ("" outside 0..8).
    static const char* keyWord(LimitType type);
    // The user-defaults key of a kind for the stored user name.
    static std::string keyOf(LimitType type);

private:
    GameLimit() = default;
    static GameLimit* m_instance;
};
