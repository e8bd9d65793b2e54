#pragma once
// Customer-service contact, from "data": "b" messaging number, "z" telephone, "d" message, "e" whether gift packs show.

#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

class HelpQQAndTel : public DQBaseResponse {
public:
    static HelpQQAndTel responseWithDic(const Json::Value& dic);

    std::string QQ;
    std::string TEL;
    std::string libaoShow;
};
