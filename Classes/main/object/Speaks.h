#pragma once

#include <string>

#include "marmot/base_nodes/MMNode.h"

// One chat line. A node only for its reference count and type: it is never
// put into a scene.
class Speaks : public marmot::MMNode {
public:
    Speaks() = default;
    ~Speaks() override = default;

    std::string speakerId;
    std::string speakerName;
    std::string content;  // UTF-8
    std::string time;
    int channel = 1;  // 1 world, 4 system
    bool isMe = false;
    std::string speakerTypeId = "10934";  // chooses the portrait
    bool isFriend = false;                // never set by the chat handler
    std::string speakerVipLevel = "0";
    std::string speakerVipExp = "0";
};
