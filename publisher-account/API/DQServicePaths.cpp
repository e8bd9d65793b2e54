#include "publisher-account/API/DQServicePaths.h"

#include "Classes/framework/ConfigTXT.h"

std::string SerVerURL()
{
    return ConfigTXT().readString("PublisherServiceAddress");
}

const char* const LoginURL = "login/dologin";
const char* const RegisterURL = "login/register";
const char* const RegisterAuthCodeURL = "login/yzm";
const char* const PhoneRegisterURL = "login/phoneRegister";
const char* const PostRealNameURL = "login/idcheck";
const char* const getNoticeURL = "Sdkmsg/index";
const char* const LogOutURL = "login/logout";
const char* const ChangeRoleinfo = "user/setRole";
const char* const GetSubNameListURL = "login/iosxiaohao";
const char* const AddSubNameURL = "login/iosaddxiaohao";
const char* const ServiceQQAndPhoneUrl = "Service/getkefu";
const char* const GameDetailURL = "d";
