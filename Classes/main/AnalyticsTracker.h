#ifndef CLASSES_MAIN_ANALYTICSTRACKER_H
#define CLASSES_MAIN_ANALYTICSTRACKER_H

#include <string>

#include "Classes/main/AnalyticsRecorder.h"

// Keeps the game-analytics account of the signed-in player and the item last
// chosen for purchase with game currency.
class AnalyticsTracker {
public:
    static AnalyticsTracker* getInstance();

    void setUsername(const std::string& kind, const std::string& id);
    void refreshUsername();
    AnalyticsRecorder::Account* getAccount() const { return m_account; }
    void setBuyItem(const std::string& item, int count);
    int getBuyItemNumber(const std::string& item) const;

    void resetForTests();

private:
    AnalyticsTracker() = default;

    std::string m_accountName;
    AnalyticsRecorder::Account* m_account = nullptr;
    std::string m_buyItem;
    int m_buyCount = 0;
};

#endif
