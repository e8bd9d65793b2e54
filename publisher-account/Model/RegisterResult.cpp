/*
 * Copies the registration reply's top-level keys into a result; "d" and "e" mean something else
 * here than in the sign-in reply.
 */
#include "publisher-account/Model/RegisterResult.h"

#include <json/json.h>

RegisterResult RegisterResult::responseWithDic(const Json::Value& dic)
{
    RegisterResult result;
    result.code = textForKey(dic, "z");
    result.userName = textForKey(dic, "b");
    result.userPwd = textForKey(dic, "c");
    result.mesage = textForKey(dic, "d");
    result.sign = textForKey(dic, "e");
    result.sinceTime = textForKey(dic, "f");
    return result;
}
