#pragma once
// One sub-account as the service lists it: the name the player gave it, its
// user name, its sign-in signature and the login time that goes with it.

#include <string>

namespace Json {
class Value;
}

class PnvSubNameModel {
public:
    PnvSubNameModel() = default;
    // Fills the fields of the same names from one record of a list reply;
    // other keys and values that are not texts or numbers are ignored.
    explicit PnvSubNameModel(const Json::Value& dictionary);

    const std::string& nickname() const { return m_nickname; }
    const std::string& username() const { return m_username; }
    const std::string& sign() const { return m_sign; }
    const std::string& login_time() const { return m_loginTime; }
    void setNickname(const std::string& value) { m_nickname = value; }
    void setUsername(const std::string& value) { m_username = value; }
    // Keeps the text less its first character (the service's prefix); an
    // empty text stays empty.
    void setSign(const std::string& value);
    void setLogin_time(const std::string& value) { m_loginTime = value; }

private:
    std::string m_nickname;
    std::string m_username;
    std::string m_sign;
    std::string m_loginTime;
};
