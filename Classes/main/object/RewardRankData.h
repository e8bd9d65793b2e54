#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One row of the arena's award tab. The table rows ("XRewardRank.csv",
// first-reached rank awards) fill the four texts; the arena panel sets the
// kind and the state.
class RewardRankData : public marmot::MMObject {
public:
    RewardRankData() = default;
    ~RewardRankData() override = default;

    std::string id = "0";
    std::string rankingNum = "0";
    std::string rankingDepict;
    std::string awardStr;
    // 0 the first-place daily award, 1 the top-100 daily award, 2 the lucky
    // position's award, n + 2 the first-reached award of table row n.
    int m_kind = -1;
    // 2 claimable, 1 not claimable, 0 taken.
    int m_state = 1;
};
