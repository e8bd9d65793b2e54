/*
 * Collects reports as lines of text in one shared recorder, in the order they are made. Account
 * objects hold only their name and write through the same recorder, each line starting with that
 * name, so reports of several accounts are interleaved in a single list.
 */
#include "Classes/main/AnalyticsRecorder.h"

AnalyticsRecorder* AnalyticsRecorder::shared()
{
    // Held by a plain pointer, so no destructor runs at exit and late reports still find the
    // recorder.
    static AnalyticsRecorder* instance = new AnalyticsRecorder();
    return instance;
}

void AnalyticsRecorder::startGameAnalytics(const std::string& appId, const std::string& channelId)
{
    record("analytics start " + appId + " " + channelId);
}

void AnalyticsRecorder::record(const std::string& line)
{
    m_lines.push_back(line);
}

AnalyticsRecorder::Account* AnalyticsRecorder::accountFor(const std::string& name)
{
    // The lookup itself inserts an empty entry for a new name, which the next lines fill; the
    // "account" line is therefore written only on first use.
    std::unique_ptr<Account>& account = m_accounts[name];
    if (!account) {
        account.reset(new Account(name));
        record("account " + name);
    }
    return account.get();
}

void AnalyticsRecorder::resetForTests()
{
    m_lines.clear();
    // Destroys the Account objects, so pointers obtained earlier from accountFor must not be used
    // afterwards.
    m_accounts.clear();
}

void AnalyticsRecorder::Account::setLevel(int level)
{
    shared()->record(m_name + " level " + std::to_string(level));
}

void AnalyticsRecorder::Account::setGameServer(const std::string& server)
{
    shared()->record(m_name + " server " + server);
}

void AnalyticsRecorder::Account::setAccountName(const std::string& accountName)
{
    shared()->record(m_name + " name " + accountName);
}

void AnalyticsRecorder::Account::onEvent(const std::string& event)
{
    shared()->record(m_name + " event " + event);
}

void AnalyticsRecorder::Account::onMissionBegin(const std::string& mission)
{
    shared()->record(m_name + " missionBegin " + mission);
}

void AnalyticsRecorder::Account::onMissionCompleted(const std::string& mission)
{
    shared()->record(m_name + " missionCompleted " + mission);
}

void AnalyticsRecorder::Account::onMissionFailed(const std::string& mission, const std::string& cause)
{
    shared()->record(m_name + " missionFailed " + mission + " " + cause);
}

void AnalyticsRecorder::Account::onReward(double amount, const std::string& reason)
{
    // std::to_string writes a double with six decimals, so 2.5 is recorded as "2.500000".
    shared()->record(m_name + " reward " + std::to_string(amount) + " " + reason);
}

void AnalyticsRecorder::Account::onPurchase(const std::string& item, int number, double price)
{
    shared()->record(m_name + " purchase " + item + " " + std::to_string(number) + " " + std::to_string(price));
}
