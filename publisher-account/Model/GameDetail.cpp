#include "publisher-account/Model/GameDetail.h"

#include <json/json.h>

GameDetail GameDetail::responseWithDic(const Json::Value& dic)
{
    GameDetail result;
    if (dic.isObject() && dic["data"].isObject()) {
        const Json::Value& data = dic["data"];
        result.iconURL = textForKey(data, "z");
        result.desc = textForKey(data, "b");
        result.downLoadURL = textForKey(data, "e");
        result.gameName = textForKey(data, "f");
    }
    return result;
}
