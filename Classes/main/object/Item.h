#pragma once

#include <string>

#include "Classes/framework/SortAble.h"
#include "Classes/main/interface/QualityAble.h"
#include "marmot/cocoa/MMObject.h"

namespace sClient {

// A bag item: a copy of its template (the item table) with the values the
// server sends for the player's stack. Numbers are decimal text.
class Item : public marmot::MMObject, public SortAble, public QualityAble {
public:
    Item() = default;
    ~Item() override = default;

    // Template part.
    std::string id;           // type id: the key of the template tables
    std::string code;         // icon code
    std::string name;
    std::string description;
    std::string sortIndex;    // place in the bag

    // Instance part (from the server).
    std::string instanceId;
    std::string count;
    std::string level;          // strengthen level of a piece of equipment
    std::string mainStatValue;  // value of a piece of equipment's main stat
    int mainStatType = 1;       // 1 attack, 2 defense, 3 magic, 4 hp
};

}  // namespace sClient
