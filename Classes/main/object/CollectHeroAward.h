#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One collection award ("XRewardCollection.csv"); progress, requirement and
// taken come from the collection-achievement status reply.
class CollectHeroAward : public marmot::MMObject {
public:
    std::string id = "1";
    std::string description;
    std::string awardString;
    std::string collectionType = "1";
    std::string progress;
    std::string requirement;
    bool taken = false;
    int index = 0;  // id - 1
};
