/*
 * Holds the service's call paths and builds the web page addresses from the configuration. The
 * configuration is read at each call, so a changed address applies from the next request on.
 */
#include "publisher-account/API/DQServicePaths.h"

#include "Classes/framework/ConfigTXT.h"

std::string SerVerURL()
{
    return ConfigTXT().readString("PublisherServiceAddress");
}

// Const objects are local to their file by default; these can be linked from others because the
// included header declares them extern.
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
const char* const HTMLFORUSERAGREE = "Agreement/xieyi";

std::string DQWebSiteAddress()
{
    // Strips all trailing slashes, so "site//" becomes "site", because each page path brings its
    // own leading slash. An empty setting leaves just the path.
    std::string address = ConfigTXT().readString("PublisherWebAddress");
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

std::string HTMLFORUSERCENTER()
{
    return DQWebSiteAddress() + "/Appview/User/sdkuser";
}

std::string HTMLFORGIFT()
{
    return DQWebSiteAddress() + "/Appview/Gift/sdkgift";
}

std::string HTMLFORCUSTOMERSERVICE()
{
    return DQWebSiteAddress() + "/Appview/Kefu/kefu";
}

std::string HTMLFORGOTPWD()
{
    return DQWebSiteAddress() + "/Appview/User/forgetpwd";
}
