#pragma once

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMObject.h"

// One fight of a ten-challenge series: what it earned and its place (from 1).
class AreaWeakData : public marmot::MMObject {
public:
    MM_CREATE_FUNC(AreaWeakData)
    AreaWeakData() : m_exp(0), m_score(0), m_index(0) {}
    ~AreaWeakData() override = default;
    bool init() { return true; }

    MM_SYNTHESIZE(int, m_exp, Exp)
    MM_SYNTHESIZE(int, m_score, Score)
    MM_SYNTHESIZE(int, m_index, Index)
};
