#pragma once

#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

// One announcement: of the game server ("AllAnnouncements") or a login notice
// of the app service (a title and one line, no panel).
class Announce : public marmot::MMObject {
public:
    Announce() = default;

    std::string subject;
    std::vector<std::string> contentList;
    std::string extraText;  // every creator leaves it empty
    int gotoPanel = -1;     // the panel it leads to; -1 for none
    int seq = 0;
};
