/*
 * Builds a game's detail from the reply's "data" member; when that is not an object, the four
 * texts stay empty.
 */
#include "publisher-account/Model/GameDetail.h"

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

GameDetail GameDetail::responseWithDic(const Json::Value& dic)
{
    GameDetail result;
    const Json::Value& data = JsonAccess::member(dic, "data");
    if (data.isObject()) {
        result.iconURL = textForKey(data, "z");
        result.desc = textForKey(data, "b");
        result.downLoadURL = textForKey(data, "e");
        result.gameName = textForKey(data, "f");
    }
    return result;
}
