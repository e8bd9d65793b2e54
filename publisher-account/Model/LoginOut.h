#pragma once
// Sign-out reply: "z" code, "b" message.

#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

class LoginOut : public DQBaseResponse {
public:
    static LoginOut responseWithDic(const Json::Value& dic);
};
