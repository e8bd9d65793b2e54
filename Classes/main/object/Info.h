#pragma once

#include <string>

#include "marmot/base_nodes/MMNode.h"

// The part every character object starts with: who it is and how it is shown.
class Info : public marmot::MMNode {
public:
    Info() = default;
    ~Info() override = default;

    std::string instanceId;   // the server's id of an owned object; empty in templates
    std::string typeId;       // the table row's "id"
    std::string code;         // art code
    std::string name;
    std::string description;
};
