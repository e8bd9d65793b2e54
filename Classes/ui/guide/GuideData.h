#pragma once

#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

// One step of a guide overlay. Points are relative to the window centre.
class GuideData : public marmot::MMObject {
public:
    std::string m_strText = "0";  // the bubble's text; "0": no bubble
    marmot::MMPoint m_buttonPos;
    marmot::MMPoint m_handPos;
    marmot::MMPoint m_holePos;  // before the window offset is applied
    float m_fScale = 1.0f;      // the button's (and the new-player guide's hole's) scale
    float m_fHoleScale = 0;     // the hole's scale in the new-function guides
    marmot::MMPoint m_talkPos;
    float m_fHandRotation = 0;  // degrees
};
