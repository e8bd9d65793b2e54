#ifndef CLASSES_MAIN_ANALYTICSRECORDER_H
#define CLASSES_MAIN_ANALYTICSRECORDER_H

#include <map>
#include <memory>
#include <string>
#include <vector>

// Stand-in for the two outside analytics services, which do not exist on
// Linux: every report is kept as one line of text ("event args…") so that
// the game's calls can be checked; nothing leaves the process.
class AnalyticsRecorder {
public:
    // The game-analytics service's object for one account.
    class Account {
    public:
        explicit Account(std::string name) : m_name(std::move(name)) {}
        const std::string& name() const { return m_name; }
        void setLevel(int level);
        void setGameServer(const std::string& server);
        void setAccountName(const std::string& accountName);
        // A custom event by name.
        void onEvent(const std::string& event);
        void onMissionBegin(const std::string& mission);
        void onMissionCompleted(const std::string& mission);
        void onMissionFailed(const std::string& mission, const std::string& cause);
        void onReward(double amount, const std::string& reason);
        // A purchase with game currency: item name, number bought, unit price.
        void onPurchase(const std::string& item, int number, double price);

    private:
        std::string m_name;
    };

    static AnalyticsRecorder* shared();

    // Start of the game-analytics service at launch.
    void startGameAnalytics(const std::string& appId, const std::string& channelId);

    void record(const std::string& line);
    const std::vector<std::string>& lines() const { return m_lines; }
    // The account object for a name (the same object for the same name).
    Account* accountFor(const std::string& name);
    void resetForTests();

private:
    AnalyticsRecorder() = default;

    std::vector<std::string> m_lines;
    std::map<std::string, std::unique_ptr<Account>> m_accounts;
};

#endif
