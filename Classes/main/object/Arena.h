#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// Another player as a list shows him: id, name, rank and level as decimal
// texts, empty until filled. Base of the friend and arena records.
class Arena : public marmot::MMObject {
public:
    Arena() = default;
    ~Arena() override = default;

    std::string m_id;
    std::string m_name;
    std::string m_rank;
    std::string m_level;
};
