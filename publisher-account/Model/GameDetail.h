#pragma once
// Game detail, from "data": "z" icon address, "b" description, "e" download address, "f" game name.

#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

class GameDetail : public DQBaseResponse {
public:
    static GameDetail responseWithDic(const Json::Value& dic);

    std::string iconURL;
    std::string desc;
    std::string downLoadURL;
    std::string gameName;
};
