#pragma once
// The account service's sign-in group of calls: each sends its own short
// fields (unset stored values as empty texts), judges the reply by its result
// field and answers through exactly one of its callbacks on the main thread.
// Passwords, legal names and identity numbers are sent, never logged.

#include <functional>
#include <string>
#include <vector>

class GetNotice;
class LoginResult;
class PnvSubNameModel;
class RegisterResult;

// One stored account: user name and password.
struct DQStoredAccount {
    std::string userName;
    std::string password;
};

class DQLoginAPI {
public:
    using MessageFailure = std::function<void(const std::string& message)>;
    using MessageCodeFailure = std::function<void(const std::string& message, const std::string& code)>;

    // A refusal gives the service's message and code; no connection gives
    // "无法连接服务器" and "501" (an HTTP error status or an undecodable reply
    // the same message with the status, or -2), with the error toast.
    static void LonginWithUsername(const std::string& userName, const std::string& passWorld,
                                   std::function<void(const LoginResult&)> success, MessageCodeFailure failed);
    static void registerNewWithUsername(const std::string& userName, const std::string& passWorld,
                                        std::function<void(const RegisterResult&)> success, MessageFailure failed);
    static void getAuthCodeWithPhoneNumber(const std::string& phoneNumber,
                                           std::function<void(const RegisterResult&)> success, MessageFailure failed);
    static void registerNewWithPhoneNumber(const std::string& phoneNumber, const std::string& authCode,
                                           const std::string& passWorld,
                                           std::function<void(const RegisterResult&)> success, MessageFailure failed);
    static void postRealNameToServerWithRealName(const std::string& realName, const std::string& userNumber,
                                                 std::function<void(const std::string& message)> success,
                                                 MessageFailure failed);
    static void GetNoticeWithSuccess(std::function<void(const GetNotice&)> success, MessageCodeFailure failed);
    // Reports the sign-out and shows what the service answered as a toast:
    // "退出成功" only when it confirms the sign-out; its refusal's message
    // (or "退出失败") and a lost connection's "无法连接服务器" as errors.
    static void LonginOutSendToService();
    // Sends the role stored under "roleInfo".
    static void SetRoleInfoWithInfosuccess(std::function<void()> success, MessageFailure failed);
    // The list reply's records in order; a refusal or a failed request calls
    // `failed` (with the service's message, or an empty one).
    static void getSubNameListWithUserName(const std::string& userName,
                                           std::function<void(const std::vector<PnvSubNameModel>&)> success,
                                           MessageFailure failed);

    // Records a successful sign-in in "DQ_accounts" (oldest first, one entry
    // per user name; a repeat sign-in updates the entry's password). A record
    // without its user name or password stores nothing.
    static void userLoginInfoWriteToLocal(const LoginResult& result);
    // The entries of "DQ_accounts", oldest first; malformed entries skipped.
    static std::vector<DQStoredAccount> storedAccounts();
};
