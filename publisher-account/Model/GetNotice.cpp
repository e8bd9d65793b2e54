#include "publisher-account/Model/GetNotice.h"

#include <json/json.h>

GetNotice GetNotice::responseWithDic(const Json::Value& dic)
{
    GetNotice result;
    result.code = textForKey(dic, "code");
    result.mesage = textForKey(dic, "msg");
    if (dic.isObject() && dic["data"].isObject()) {
        const Json::Value& data = dic["data"];
        result.content = textForKey(data, "content");
        result.contentIsNull = !data.isMember("content") || data["content"].isNull();
        result.status = textForKey(data, "status");
        result.noticeId = textForKey(data, "id");
    }
    return result;
}
