/*
 * Reads a notice from a reply: code and message from the top level, the rest only when "data" is
 * an object.
 */
#include "publisher-account/Model/GetNotice.h"

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

GetNotice GetNotice::responseWithDic(const Json::Value& dic)
{
    GetNotice result;
    result.code = textForKey(dic, "code");
    result.mesage = textForKey(dic, "msg");
    const Json::Value& data = JsonAccess::member(dic, "data");
    if (data.isObject()) {
        result.content = textForKey(data, "content");
        // Kept apart from the text, so a null content can be told from an empty one.
        result.contentIsNull = JsonAccess::member(data, "content").isNull();
        result.status = textForKey(data, "status");
        result.noticeId = textForKey(data, "id");
    }
    return result;
}
