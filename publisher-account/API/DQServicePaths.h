#pragma once
// Addresses of the account service: the configured base address (plain HTTP,
// ending in "sdkapi/") and the path of each call, appended to it as it stands.

#include <string>

// "PublisherServiceAddress" of the configuration.
std::string SerVerURL();

extern const char* const LoginURL;              // "login/dologin"
extern const char* const RegisterURL;           // "login/register"
extern const char* const RegisterAuthCodeURL;   // "login/yzm"
extern const char* const PhoneRegisterURL;      // "login/phoneRegister"
extern const char* const PostRealNameURL;       // "login/idcheck"
extern const char* const getNoticeURL;          // "Sdkmsg/index"
extern const char* const LogOutURL;             // "login/logout"
extern const char* const ChangeRoleinfo;        // "user/setRole"
extern const char* const GetSubNameListURL;     // "login/iosxiaohao"
extern const char* const AddSubNameURL;         // "login/iosaddxiaohao"
extern const char* const ServiceQQAndPhoneUrl;  // "Service/getkefu"
extern const char* const GameDetailURL;         // "d"

// The publisher's web site ("PublisherWebAddress" of the configuration,
// without a trailing "/") and the addresses of its pages.
std::string DQWebSiteAddress();
std::string HTMLFORUSERCENTER();       // + "/Appview/User/sdkuser"
std::string HTMLFORGIFT();             // + "/Appview/Gift/sdkgift"
std::string HTMLFORCUSTOMERSERVICE();  // + "/Appview/Kefu/kefu"
std::string HTMLFORGOTPWD();           // + "/Appview/User/forgetpwd"
// Appended to SerVerURL().
extern const char* const HTMLFORUSERAGREE;  // "Agreement/xieyi"
