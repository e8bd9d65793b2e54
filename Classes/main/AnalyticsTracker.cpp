/*
 * Holds one account name, its recorder account and one chosen item in a process-wide instance.
 * setUsername joins the two parts, so "a" and "7" give "a@7", then has refreshUsername look the
 * account up; refreshUsername can later repeat the lookup with the stored name.
 */
#include "Classes/main/AnalyticsTracker.h"

AnalyticsTracker* AnalyticsTracker::getInstance()
{
    static AnalyticsTracker* instance = new AnalyticsTracker();
    return instance;
}

void AnalyticsTracker::setUsername(const std::string& kind, const std::string& id)
{
    m_accountName = kind + "@" + id;
    refreshUsername();
}

void AnalyticsTracker::refreshUsername()
{
    if (m_accountName.empty()) {
        return;
    }
    m_account = AnalyticsRecorder::shared()->accountFor(m_accountName);
}

void AnalyticsTracker::setBuyItem(const std::string& item, int count)
{
    m_buyItem = item;
    m_buyCount = count;
}

int AnalyticsTracker::getBuyItemNumber(const std::string& item) const
{
    // Only the latest item is remembered: asking for another name, or for an empty one, gives 0.
    if (!m_buyItem.empty() && m_buyItem == item) {
        return m_buyCount;
    }
    return 0;
}

void AnalyticsTracker::resetForTests()
{
    m_accountName.clear();
    m_account = nullptr;
    m_buyItem.clear();
    m_buyCount = 0;
}
