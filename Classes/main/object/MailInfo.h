#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One kept mail. Numbers are decimal texts; mailStatus "0" unread, "1" read,
// "-1" before it is filled.
class MailInfo : public marmot::MMObject {
public:
    MailInfo() = default;
    ~MailInfo() override = default;

    std::string mailId;
    std::string receiverId;
    std::string senderId;
    std::string receiverName;
    std::string senderName;
    std::string mailStatus = "-1";
    std::string mailSubject;
    std::string mailContent;
    int mailType = 0;
    bool hasAttachment = false;
    std::string arenaOpponentId;
    std::string friendId;
    std::string sendTime;  // seconds since 1970, UTC
    bool friendAdded = false;
};
