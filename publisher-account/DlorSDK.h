#pragma once
// The publisher account client's entry: show the sign-in screens and report
// the result, sign out, and report the player's current role. Everything else
// in the client starts from these three, on the main thread.

#include <functional>
#include <string>

class DlorSDK {
public:
    using Success = std::function<void(const std::string& loginTime, const std::string& userName,
                                       const std::string& sign)>;
    // The code as a number: the service's, 501 (no connection), -8 (a failed
    // registration) or -9 with "注销" (log-out from the floating helper).
    using Failure = std::function<void(int code, const std::string& message)>;

    // Role report results.
    enum RoleResult { kRoleRefused = 0, kRoleAccepted = 1, kRoleIncomplete = 2 };

    // Presents the sign-in window (or brings the shown one forward with these
    // callbacks). The success comes once per completed sign-in with the
    // chosen sub-account's login time, user name and sign.
    static void loadLoginViewResultSuccess(Success success, Failure failed);
    // Hides the floating helper, sends the sign-out report (not waited for)
    // and makes the next sign-in page come prefilled (login style 2).
    static void LoginOut();
    // Stores the role under "roleInfo" and sends it; `block` gets 2 at once
    // when any value but `attach` is empty, else 1 or 0 from the service.
    static void SetUserInfoDataWithRoleId(const std::string& roleId, const std::string& roleName,
                                          const std::string& roleLevel, const std::string& zoneId,
                                          const std::string& zoneName, const std::string& attach,
                                          std::function<void(int result)> block);

    // The decimal reading of a code text: sign and digits; anything else 0.
    static int codeFromText(const std::string& code);
    // Closes a shown sign-in window at once.
    static void resetForTests();
};
