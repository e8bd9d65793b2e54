#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One top-up good the server offers (filled by the goods-list reply).
class RechargeData : public marmot::MMObject {
public:
    std::string goodId;
    int price = 0;
    int dollar = 0;   // game currency given
    int vipexp = 0;
    bool firsttopup = false;
    int index = -1;   // position in the goods list
    bool isthird = false;
};
