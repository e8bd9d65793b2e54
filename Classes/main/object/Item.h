#pragma once

#include <string>

#include "Classes/framework/SortAble.h"
#include "Classes/main/interface/QualityAble.h"
#include "marmot/cocoa/MMObject.h"

namespace sClient {

// A bag item. The item table holds one per kind (the template, kept by
// ItemManager for the process); the player's bag holds copies of templates
// filled with what the server sends for the player's stack. Numbers are
// decimal text.
class Item : public marmot::MMObject, public SortAble, public QualityAble {
public:
    Item() = default;
    ~Item() override = default;

    // A new item holding one reference for the caller (not autoreleased):
    // the template values, deep-copied; sortValue, sortValue2, instanceId and
    // count start empty.
    virtual Item* copy() const;

    // Template part.
    std::string id;           // type id: the key of the template tables
    std::string code;         // icon code
    std::string name;
    std::string description;
    std::string subType;      // category word; the bag's tabs go by it
    std::string price;        // silver
    std::string dollar;       // ingots
    std::string originalDollar;
    bool inShop = false;
    bool inOffer = false;
    std::string vipLevel;
    std::string operation;    // what the bag's button does with the item
    std::string mainStatValue;  // equipment: value of the main stat (server)
    std::string level;          // equipment: strengthen level (server)
    std::string instanceId;     // the owned stack's id; empty in a template
    std::string consumeItemId;  // key item consumed when the item is opened ("0" or "": none)
    std::string sortIndex;      // place in the bag
    std::string panelType;      // panel the jump action opens
    std::string awardToString;  // what the item yields (award texts)
    std::string useLv;          // player level needed to use or open it
    std::string panelTab;       // tab of that panel
    bool canOpenBatch = false;
    std::string count;          // owned quantity (server)
    int mainStatType = 1;       // 1 attack, 2 defense, 3 magic, 4 hp
    std::string maxIncrease = "0";
    std::string useLimitCount = "9999";
    std::string awardShowString;  // preview of a chest's contents
};

}  // namespace sClient
