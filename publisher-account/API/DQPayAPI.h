#pragma once
// The account service's customer-service and game calls (no screen calls them).

#include <functional>
#include <string>

namespace Json {
class Value;
}
class HelpQQAndTel;

class DQPayAPI {
public:
    using MessageFailure = std::function<void(const std::string& message)>;

    static void GetServiceQQAndPhonesuccess(std::function<void(const HelpQQAndTel&)> success, MessageFailure failed);
    // The reply's "data" as it stands.
    static void getGameDetailInfosuccess(std::function<void(const Json::Value&)> success, MessageFailure failed);
    // Neither sends anything nor calls back.
    static void getGiffCodeForInfoid(const std::string& infoId, std::function<void()> success, MessageFailure failed);
    static void GetGamePresentHtmlsuccess(std::function<void()> success, MessageFailure failed);
};
