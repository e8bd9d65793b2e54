#pragma once
// Sign-in reply: "z" code, "b" user name, "c" password, "d" sign, "e" login time, "x" message, "rz" real-name check wanted ("1"), "ic" check cannot be declined ("1").

#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

class LoginResult : public DQBaseResponse {
public:
    static LoginResult responseWithDic(const Json::Value& dic);

    std::string userName;
    std::string urserPwd;
    std::string sign;
    std::string sinceTime;
    std::string rz;
    std::string isCancel;
};
