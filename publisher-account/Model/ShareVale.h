#pragma once
// The account client's shared values: the application's configuration from
// "DQ.plist" and the channel marker file of the bundle, two device values and
// the small sign-in record kept in the user defaults. Every part of the client
// reads them here at the moment it needs them.

#include <optional>
#include <string>

#include "publisher-account/Tool/DQSharedInstance.h"

namespace marmot {
struct MMPlistValue;
}

// The sign-in record's keys in the user defaults.
extern const char* const kDQLoginStyleKey;   // "DQ_LoginStyle"
extern const char* const kDQUserNameKey;     // "DQ_username"
extern const char* const kDQPassWordKey;     // "DQ_pwd"
extern const char* const kDQSubUserNameKey;  // "DQ_subUserName"
extern const char* const kDQNoticeIdKey;     // "DQ_noticeId"
extern const char* const kDQAccountsKey;     // "DQ_accounts"
extern const char* const kDQRoleInfoKey;     // "roleInfo"

// The single instance comes from sharedInstance(); distroyInstance() drops it
// and the next call makes a fresh one that reads its kept values again.
class ShareVale : public DQSharedInstance<ShareVale> {
public:
    // Configuration values: read on first use and kept once they exist; an
    // absent value reads as "" and is looked up again next time.
    std::string appKey();
    std::string gameID();
    std::string appID();
    std::string chanelid();
    // "3", the device type the service knows this client by.
    std::string phoneType();
    // The operating system's version text.
    std::string version();
    void setAppKey(const std::string& value) { m_appKey = value; }
    void setGameID(const std::string& value) { m_gameID = value; }
    void setAppID(const std::string& value) { m_appID = value; }
    void setChanelid(const std::string& value) { m_chanelid = value; }
    void setPhoneType(const std::string& value) { m_phoneType = value; }
    void setVersion(const std::string& value) { m_version = value; }

    // The whole "DQ.plist" of the bundle, read afresh on every call; false when
    // the file is missing, unreadable or not a dictionary.
    bool getDQPlist(marmot::MMPlistValue& out);

    // The sign-in record, read from the user defaults on every call. Absent
    // texts read as "", an absent login style as 0.
    unsigned int loginStyle();
    std::string userName();
    std::string passWord();
    std::string subUserName();
    std::string noticeId();
    // Each stores its value and synchronises the defaults at once; nullopt
    // removes the key.
    void setLoginStyle(unsigned int value);
    void setUserName(const std::optional<std::string>& value);
    void setPassWord(const std::optional<std::string>& value);
    void setSubUserName(const std::optional<std::string>& value);
    void setNoticeId(const std::optional<std::string>& value);

    // A plain value with no stored form.
    const std::string& userID() const { return m_userID; }
    void setUserID(const std::string& value) { m_userID = value; }

private:
    friend class DQSharedInstance<ShareVale>;
    ShareVale() = default;
    std::optional<std::string> plistText(const char* key);
    std::string keptPlistValue(std::optional<std::string>& kept, const char* key);

    std::optional<std::string> m_appKey;
    std::optional<std::string> m_gameID;
    std::optional<std::string> m_appID;
    std::optional<std::string> m_chanelid;
    std::optional<std::string> m_phoneType;
    std::optional<std::string> m_version;
    std::string m_userID;
};
