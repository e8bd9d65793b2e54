/*
 * Fills the sign-out result from the reply's top-level keys, not from "data".
 */
#include "publisher-account/Model/LoginOut.h"

#include <json/json.h>

LoginOut LoginOut::responseWithDic(const Json::Value& dic)
{
    LoginOut result;
    result.code = textForKey(dic, "z");
    result.mesage = textForKey(dic, "b");
    return result;
}
