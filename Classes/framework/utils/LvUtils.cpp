#include "Classes/framework/utils/LvUtils.h"

#include "marmot/support/user_default/MMUserDefault.h"

namespace {

int STTempleOpenLevel = 9;
// The prompt with result i was given in this process.
bool lv_open[6] = {false, false, false, false, false, false};

struct Prompt {
    int level;  // 0: the temple's level
    const char* key;
    int result;
};

const Prompt kPrompts[] = {
    {5, "KeyOpenLevel", -2}, {0, "KeyOpenTemple", 0}, {15, "KeyOpenPk", 1},     {20, "KeyOpenAlchemy", 2},
    {25, "KeyOpenLiudao", 3}, {30, "KeyOpenZhumo", 4}, {45, "KeyOpenLundao", 5},
};

}  // namespace

int LvUtils::triggerNewFun(int level)
{
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    for (const Prompt& prompt : kPrompts) {
        const int promptLevel = prompt.level == 0 ? STTempleOpenLevel : prompt.level;
        if (level != promptLevel) continue;
        // The level-5 prompt has no per-process flag.
        if (prompt.result >= 0 && lv_open[prompt.result]) continue;
        if (defaults->getBoolForKey(prompt.key, false)) continue;
        if (prompt.result >= 0) lv_open[prompt.result] = true;
        defaults->setBoolForKey(prompt.key, true);
        // Written through at once: a prompt must not come back after a crash.
        defaults->flush();
        return prompt.result;
    }
    return -1;
}

void LvUtils::initLV()
{
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    for (const Prompt& prompt : kPrompts) defaults->setBoolForKey(prompt.key, false);
    defaults->flush();
}

void LvUtils::setTempleOpenLevel(int level)
{
    STTempleOpenLevel = level;
}

void LvUtils::resetForTests()
{
    STTempleOpenLevel = 9;
    for (bool& flag : lv_open) flag = false;
}
