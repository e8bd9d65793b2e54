/*
 * Copies the sign-in reply's top-level keys into a result; the message comes from "x" here, while
 * in the sign-out reply it is "b".
 */
#include "publisher-account/Model/LoginResult.h"

#include <json/json.h>

LoginResult LoginResult::responseWithDic(const Json::Value& dic)
{
    LoginResult result;
    result.code = textForKey(dic, "z");
    result.userName = textForKey(dic, "b");
    result.urserPwd = textForKey(dic, "c");
    result.sign = textForKey(dic, "d");
    result.sinceTime = textForKey(dic, "e");
    result.mesage = textForKey(dic, "x");
    result.rz = textForKey(dic, "rz");
    result.isCancel = textForKey(dic, "ic");
    return result;
}
