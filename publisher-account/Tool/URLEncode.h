#pragma once
// Text tools of the account client: MD5 in hexadecimal, percent-encoding,
// white-space tests and trims, three validators, the sign-in signature check,
// the argument string of the user web pages and the SDK resource paths.

#include <cstddef>
#include <functional>
#include <string>

class URLEncode {
public:
    // MD5 of the UTF-8 bytes up to the first zero byte, 32 lower-case hex digits.
    static std::string md5String(const std::string& text);
    // Bytes as lower-case hexadecimal, two digits each.
    static std::string stringFromBytes(const unsigned char* bytes, size_t length);
    // Only ASCII letters, digits, "-", "_" and "." stay; every other character
    // becomes its GB 18030 bytes as "%XX" (upper-case hex).
    static std::string URLEncodedString(const std::string& text);

    // White space: the Unicode space separators and the tab; line breaks count
    // only for the second trim.
    static bool isEmptyOrWhitespace(const std::string& text);
    static std::string trimmedWhitespaceString(const std::string& text);
    static std::string trimmedWhitespaceAndNewlineString(const std::string& text);

    // Whole-text matches, with ICU's rules ("\d" is any Unicode decimal digit).
    static bool isTelephone(const std::string& text);
    static bool isEmail(const std::string& text);
    // True when the text meets the password rule: 6 to 20 characters with a
    // digit and an ASCII letter (the name is historical).
    static bool isWeakPswd(const std::string& text);

    // Whether `sign` is md5("username=…&appkey=…&logintime=…") of the values.
    static bool isSignWithUserName(const std::string& sign, const std::string& userName, const std::string& appkey,
                                   const std::string& sinceTime);
    // "?gameid=…&username=…&logintime=…&sign=…" for the user web pages: values
    // percent-encoded as UTF-8, the signature over the raw values.
    static std::string getWebViewURLArgument();

    // The 9-character key the service shares with the client (configuration).
    static std::string fixedAppKey();

    // The SDK resource bundle ("DQSDK.bundle" in the bundle), or the bundle
    // itself without it; an image name relative to the bundle.
    static std::string getBundlePath();
    static std::string getImagePath(const std::string& imageName);

    // Seconds since 1970 for the web-page arguments; null restores the clock.
    static void setClockForTests(std::function<double()> clock);
};
