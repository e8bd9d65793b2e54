#pragma once

#include <string>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// One ten-challenge series as the server answered it: the fights
// (AreaWeakData, retained) and the opponent (name, battle power, id and the
// companion type id of his portrait, as decimal texts).
class PKAwardData : public marmot::MMObject {
public:
    MM_CREATE_FUNC(PKAwardData)
    PKAwardData() : m_areaWeaks(nullptr), m_chanllengePower(0) {}
    ~PKAwardData() override { MM_SAFE_RELEASE(m_areaWeaks); }
    bool init() { return true; }

    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_areaWeaks, AreaWeaks)
    MM_SYNTHESIZE(std::string, m_chanllengeName, ChanllengeName)
    MM_SYNTHESIZE(int, m_chanllengePower, ChanllengePower)
    MM_SYNTHESIZE(std::string, m_chanllengeID, ChanllengeID)
    MM_SYNTHESIZE(std::string, m_chanllengeIcon, ChanllengeIcon)
};
