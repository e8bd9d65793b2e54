#pragma once
// Notice reply: "code", "msg", and from "data": "content", "status" ("1": a notice to show) and "id".

#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

class GetNotice : public DQBaseResponse {
public:
    static GetNotice responseWithDic(const Json::Value& dic);

    std::string content;
    // True when the reply's "content" is null or missing: nothing to show.
    bool contentIsNull = true;
    std::string status;
    std::string noticeId;
};
