#pragma once
// Registration reply: "z" code, "b" user name, "c" password, "d" message, "e" sign, "f" login time.

#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

class RegisterResult : public DQBaseResponse {
public:
    static RegisterResult responseWithDic(const Json::Value& dic);

    std::string userName;
    std::string userPwd;
    std::string sign;
    std::string sinceTime;
};
