#include "Classes/ui/panel/GameLimit.h"

#include <climits>

#include "marmot/platform/MMCommon.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

// The key words of the kinds, in kind order (the misspelling of kind 7 is
// the stored key).
const char* const limitname[LimitType_Count] = {
    "buytreasure", "buyyaoshi", "tenchouone", "baichouone", "wanchouone",
    "wanchouten",  "horse",     "opentreaseone", "opentreasureten",
};

}  // namespace

GameLimit* GameLimit::m_instance = nullptr;

GameLimit* GameLimit::getInstance()
{
    if (m_instance == nullptr) m_instance = new GameLimit();
    return m_instance;
}

bool GameLimit::isLimit(LimitType type, bool show)
{
    (void)type;
    (void)show;
    return false;
}

int GameLimit::getRemaindCount(LimitType type)
{
    (void)type;
    return -1;
}

const char* GameLimit::keyWord(LimitType type)
{
    return type >= 0 && type < LimitType_Count ? limitname[type] : "";
}

std::string GameLimit::keyOf(LimitType type)
{
    return marmot::MMUserDefault::sharedUserDefault()->getStringForKey("username") + keyWord(type);
}

void GameLimit::addLimitCount(LimitType type, int count)
{
    if (type < 0 || type >= LimitType_Count) {
        marmot::MMLog("GameLimit: no purchase kind %d", static_cast<int>(type));
        return;
    }
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    const std::string key = keyOf(type);
    // The store keeps an int: a counter stops at the int range instead of wrapping.
    long long value = static_cast<long long>(defaults->getIntegerForKey(key.c_str())) + count;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    defaults->setIntegerForKey(key.c_str(), static_cast<int>(value));
    defaults->flush();
}
