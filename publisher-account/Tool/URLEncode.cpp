/*
 * Provides the account client's text handling: a small UTF-8 decoder supports trimming and GB
 * 18030 percent-encoding, ICU patterns validate input, and MD5 signs and checks sign-in values.
 * The web-page argument combines user data, the clock and the configured key into a signed query
 * string. Compiled patterns are kept after first use, and the clock can be replaced through one
 * shared function that has no lock.
 */
#include "publisher-account/Tool/URLEncode.h"

#include <iconv.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/MD5.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "publisher-account/Model/ShareVale.h"

namespace {

// Empty means the system clock; read by now() and set by setClockForTests().
std::function<double()> s_clock;

double now()
{
    if (s_clock) return s_clock();
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

void appendPercent(std::string& out, unsigned char byte)
{
    // Room for the percent sign, two digits and the closing zero; byte 0x0A gives %0A.
    char hex[4];
    std::snprintf(hex, sizeof(hex), "%%%02X", byte);
    out += hex;
}

// Length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
size_t sequenceLength(unsigned char lead)
{
    // Bytes 0xC0, 0xC1 and 0xF5 upwards never start valid UTF-8, so the tests here give them
    // length 1.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// The code point at `at` and its byte length (a stray byte stands for itself).
char32_t decodeAt(const std::string& text, size_t at, size_t& length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = sequenceLength(lead);
    // A sequence cut off by the end of the text is taken as one stray byte, so callers always
    // advance and never read past the end.
    if (length == 1 || at + length > text.size()) {
        length = 1;
        return lead;
    }
    // Keeps the payload bits of the lead byte: for length 3 the mask is 0x0F, so E4 B8 AD starts
    // with 4 and ends as 0x4E2D.
    char32_t cp = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0) != 0x80) {
            length = 1;
            return lead;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

bool isSpaceSeparatorOrTab(char32_t c)
{
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string trim(const std::string& text, bool (*strip)(char32_t))
{
    // Walk the code points once, keeping the span from the first to the last
    // one that is not stripped.
    size_t begin = std::string::npos;
    size_t end = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        char32_t cp = decodeAt(text, at, length);
        if (!strip(cp)) {
            // For " a b " begin becomes 1 and end finishes at 4, so the inner space is kept.
            if (begin == std::string::npos) begin = at;
            end = at + length;
        }
        at += length;
    }
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

bool whitespaceOnly(char32_t c)
{
    return isSpaceSeparatorOrTab(c);
}

bool whitespaceOrLineBreak(char32_t c)
{
    return isSpaceSeparatorOrTab(c) || isLineBreak(c);
}

// A compiled pattern for whole-text matching; null (logged) when it does not
// compile.
std::unique_ptr<icu::RegexPattern> compile(const char* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), parse, status));
    if (U_FAILURE(status)) {
        marmot::MMLog("URLEncode: pattern does not compile (%s)", u_errorName(status));
        return nullptr;
    }
    return compiled;
}

bool matchesWhole(const icu::RegexPattern* pattern, const icu::UnicodeString& text)
{
    // A pattern that failed to compile matches nothing, so the validator answers false.
    if (!pattern) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to the text without copying it, so the text must outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status)) return false;
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

// The first four patterns accept 11 digits beginning with 1; the last accepts 0, a two- or
// three-digit code and 7 or 8 more digits, 10 to 12 in all. Some ranges overlap, which does not
// matter because one match is enough.
const char* const kTelephonePatterns[] = {
    "^1(3[0-9]|5[0-35-9]|8[025-9])\\d{8}$",
    "^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\\d)\\d{7}$",
    "^1(3[0-2]|5[256]|8[56])\\d{8}$",
    "^1((33|53|8[09])[0-9]|349)\\d{7}$",
    "^0(10|2[0-5789]|\\d{3})\\d{7,8}$",
};

// Lists lower-case letters only, so isEmail() has to lower the text before matching.
const char* const kEmailPattern =
    "(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|\"(?:[\\x01-\\x08\\x0b\\x0c\\x0e-"
    "\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])*\")@(?:(?:[a-z0-9](?:[a-z0-9-]*"
    "[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25"
    "[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21-\\x5a\\x53"
    "-\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])";

// The two lookaheads consume nothing and ask for a digit and a letter anywhere; the last part then
// checks the length. So abc123 passes, while abcdef fails for want of a digit. The dot does not
// match line breaks, so text containing one fails.
const char* const kPasswordPattern = "^(?=.*\\d.*)(?=.*[a-zA-Z].*).{6,20}$";

// GB 18030 bytes of one UTF-8 character; its own bytes when it cannot be
// converted (not UTF-8).
std::string toGB18030(const std::string& character)
{
    iconv_t converter = ::iconv_open("GB18030", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return character;
    // A GB 18030 character takes at most 4 bytes, so 8 are enough for the single character passed
    // in.
    std::string out(8, '\0');
    char* in = const_cast<char*>(character.data());
    size_t inLeft = character.size();
    char* outAt = &out[0];
    size_t outLeft = out.size();
    const size_t done = ::iconv(converter, &in, &inLeft, &outAt, &outLeft);
    ::iconv_close(converter);
    if (done == static_cast<size_t>(-1) || inLeft != 0) return character;
    // outLeft counts the unused bytes: a two-byte result leaves 6, and the string shrinks to 2.
    out.resize(out.size() - outLeft);
    return out;
}

std::string percentEncodeUtf8(const std::string& text)
{
    std::string out;
    // Works byte by byte, so a three-byte character becomes three %XX groups, unlike in
    // URLEncodedString(), which converts to GB 18030 first.
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            appendPercent(out, c);
        }
    }
    return out;
}

std::string formatSeconds(double seconds)
{
    char text[64];
    // Rounds to the nearest whole second, so 10.6 gives 11.
    std::snprintf(text, sizeof(text), "%.0f", seconds);
    return text;
}

bool sdkBundleExists(std::string& path)
{
    // The path is filled in even when the answer is false; callers must use it only on true.
    path = marmot::MMFileUtilsLinux::bundlePath() + "/DQSDK.bundle";
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string URLEncode::md5String(const std::string& text)
{
    const size_t length = text.find('\0');
    MD5 md5;
    md5.update(text.data(), static_cast<unsigned int>(length == std::string::npos ? text.size() : length));
    return md5.finalize().hexdigest();
}

std::string URLEncode::stringFromBytes(const unsigned char* bytes, size_t length)
{
    std::string out;
    char hex[3];
    for (size_t i = 0; i < length; i++) {
        std::snprintf(hex, sizeof(hex), "%02x", bytes[i]);
        out += hex;
    }
    return out;
}

std::string URLEncode::URLEncodedString(const std::string& text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        decodeAt(text, at, length);
        const std::string character = text.substr(at, length);
        // Unreserved characters are single ASCII bytes, so longer sequences go straight to
        // conversion. A space gives %20 and U+4E2D gives %D6%D0; a stray byte cannot be converted
        // and is escaped as it is.
        if (length == 1 && unreserved(static_cast<unsigned char>(character[0]))) {
            out += character;
        } else {
            for (unsigned char byte : toGB18030(character)) appendPercent(out, byte);
        }
        at += length;
    }
    return out;
}

bool URLEncode::isEmptyOrWhitespace(const std::string& text)
{
    return text.empty() || trimmedWhitespaceString(text).empty();
}

std::string URLEncode::trimmedWhitespaceString(const std::string& text)
{
    return trim(text, whitespaceOnly);
}

std::string URLEncode::trimmedWhitespaceAndNewlineString(const std::string& text)
{
    return trim(text, whitespaceOrLineBreak);
}

bool URLEncode::isTelephone(const std::string& text)
{
    // Compiled once, on the first call, and kept for later ones.
    static const std::unique_ptr<icu::RegexPattern> patterns[] = {
        compile(kTelephonePatterns[0]), compile(kTelephonePatterns[1]), compile(kTelephonePatterns[2]),
        compile(kTelephonePatterns[3]), compile(kTelephonePatterns[4])};
    const icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
    for (const auto& pattern : patterns) {
        if (matchesWhole(pattern.get(), value)) return true;
    }
    return false;
}

bool URLEncode::isEmail(const std::string& text)
{
    static const std::unique_ptr<icu::RegexPattern> pattern = compile(kEmailPattern);
    icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
    value.toLower(icu::Locale::getRoot());
    return matchesWhole(pattern.get(), value);
}

bool URLEncode::isWeakPswd(const std::string& text)
{
    static const std::unique_ptr<icu::RegexPattern> pattern = compile(kPasswordPattern);
    return matchesWhole(pattern.get(), icu::UnicodeString::fromUTF8(text));
}

bool URLEncode::isSignWithUserName(const std::string& sign, const std::string& userName, const std::string& appkey,
                                   const std::string& sinceTime)
{
    // Uses the same layout as the signature in getWebViewURLArgument(). The comparison is
    // case-sensitive, so a signature in upper-case hex does not match.
    return md5String("username=" + userName + "&appkey=" + appkey + "&logintime=" + sinceTime) == sign;
}

std::string URLEncode::getWebViewURLArgument()
{
    ShareVale* values = ShareVale::sharedInstance();
    const std::string userName = values->userName();
    // Formatted once, so the signed time and the one in the argument are the same text.
    const std::string time = formatSeconds(now());
    // Signed before percent-encoding, so a receiver has to decode the values before it checks the
    // signature.
    const std::string sign = md5String("username=" + userName + "&appkey=" + fixedAppKey() + "&logintime=" + time);
    return "?gameid=" + percentEncodeUtf8(values->gameID()) + "&username=" + percentEncodeUtf8(userName) +
           "&logintime=" + time + "&sign=" + sign;
}

std::string URLEncode::fixedAppKey()
{
    return ConfigTXT().readString("PublisherAppKey");
}

std::string URLEncode::getBundlePath()
{
    std::string path;
    return sdkBundleExists(path) ? path : marmot::MMFileUtilsLinux::bundlePath();
}

std::string URLEncode::getImagePath(const std::string& imageName)
{
    std::string path;
    // The result is a relative name, so only the existence test matters here and the path is
    // dropped.
    return sdkBundleExists(path) ? "DQSDK.bundle/" + imageName : imageName;
}

void URLEncode::setClockForTests(std::function<double()> clock)
{
    s_clock = std::move(clock);
}
