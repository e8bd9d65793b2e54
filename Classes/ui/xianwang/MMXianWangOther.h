#pragma once

#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMObject.h"

// One bracket player's record, carried by a filled bracket position as its
// user object and read by the bets popup.
class MMXianWangOther : public marmot::MMObject {
public:
    explicit MMXianWangOther(const Vx::Protocol::XianWangOther& other) : m_other(other) {}
    // Autoreleased.
    static MMXianWangOther* create(const Vx::Protocol::XianWangOther& other);

    Vx::Protocol::XianWangOther m_other;
};
