/*
 * Codes and scrambles text for requests and builds the service keys sent with them. A seed made of
 * configuration texts and the bundle identifier is hashed down to one XOR key, which is applied to
 * the body before URL coding makes the result printable. The clock and the bundle identifier
 * source are process-wide function pointers, so a source has to be installed before the first
 * scrambling call.
 */
#include "Classes/framework/Encrypt.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <random>

#include "Classes/framework/ConfigTXT.h"

#include "marmot/platform/MMCommon.h"

namespace {

int64_t systemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

int64_t (*s_clock)() = systemClock;

std::string (*s_bundleId)() = nullptr;

std::string bundleId()
{
    if (s_bundleId != nullptr) return s_bundleId();
    // Scrambling without the identifier gives bodies the service cannot read.
    static bool told = false;
    if (!told) {
        told = true;
        marmot::MMLog("Encrypt: no bundle identifier source installed; start-up must set one");
    }
    return std::string();
}

} // namespace

// The instance is created on first use and never deleted, so it stays usable while other static
// objects are destroyed.
Encrypt* Encrypt::shareEncrypt()
{
    static Encrypt* instance = new Encrypt();
    return instance;
}

// Passing null restores the system clock.
void Encrypt::setClockForTests(int64_t (*clock)())
{
    s_clock = clock ? clock : systemClock;
}

void Encrypt::setBundleIdSource(std::string (*source)())
{
    s_bundleId = source;
}

// Expects 0 to 15: 9 + 48 is 57, '9', and 10 + 55 is 65, 'A'.
unsigned char Encrypt::ToHex(unsigned char x)
{
    return x > 9 ? x + 55 : x + 48;
}

unsigned char Encrypt::FromHex(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // Not a hex digit: malformed input from the wire, read as 0.
    return 0;
}

// "a b/" becomes "a+b%2F". Bytes of 128 and above are percent-coded whatever the locale says,
// because the range test runs before isalnum.
std::string Encrypt::UrlEncode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c < 128 && std::isalnum(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += static_cast<char>(ToHex(c >> 4));
            out += static_cast<char>(ToHex(c & 0x0f));
        }
    }
    return out;
}

std::string Encrypt::UrlDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; i++) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < n) {
            unsigned char high = FromHex(static_cast<unsigned char>(text[i + 1]));
            unsigned char low = FromHex(static_cast<unsigned char>(text[i + 2]));
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            // A "%" too close to the end is kept as it stands.
            out += c;
        }
    }
    return out;
}

// Multiplies before it XORs, starts from 0 and folds ASCII lower case to upper, so "ab" and "AB"
// hash alike: 65, then 65 * 16777619 XOR 66 = 0x41006611. Changing the order or the start value
// changes every derived key.
uint32_t Encrypt::hashByString(const char* text)
{
    uint32_t h = 0;
    if (!text) {
        return h;
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char b = *p;
        if (b >= 'a' && b <= 'z') {
            b = static_cast<unsigned char>(b - 'a' + 'A');
        }
        h *= 16777619u;
        h ^= b;
    }
    return h;
}

// The result lies in 0 to 127; the seed "ab" hashes to 0x41006611 and gives 17. INT32_MIN is
// handled apart because negating it overflows, and 0 is right for it since 2^31 is a multiple of
// 128.
int Encrypt::keyForSeed(const std::string& seed)
{
    uint32_t h = shareEncrypt()->hashByString(seed.c_str());
    int32_t s = static_cast<int32_t>(h);
    if (s == INT32_MIN) {
        return 0;
    }
    return (s < 0 ? -s : s) % 128;
}

std::string Encrypt::payloadSeed(const std::string& bundleId)
{
    ConfigTXT config;
    return config.readString("PayloadSeedHead") + bundleId + config.readString("PayloadSeedTail");
}

int Encrypt::payloadKey()
{
    return keyForSeed(payloadSeed(bundleId()));
}

// Applying it twice with the same key restores the text. The output can hold control bytes or
// NULs, which is why DataXorForType URL-codes it afterwards.
std::string Encrypt::DataXor(const std::string& text)
{
    const char key = static_cast<char>(payloadKey());
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(c ^ key);
    }
    return out;
}

// Type 3 codes the whole text, scrambles it and codes it again. Types 1 and 2 treat it as a path,
// scrambling each segment alone so that the slashes stay readable; type 1 also puts the
// unscrambled bundle identifier in front. Other types give an empty string.
std::string Encrypt::DataXorForType(const std::string& text, int type)
{
    if (type == 3) {
        return UrlEncode(DataXor(UrlEncode(text)));
    }
    if (type != 1 && type != 2) {
        return std::string();
    }
    std::string out;
    size_t start = 0;
    while (true) {
        size_t cut = text.find('/', start);
        std::string segment = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        out += UrlEncode(DataXor(segment));
        // The last segment is handled before leaving, even when empty, so "a/" keeps its trailing
        // slash.
        if (cut == std::string::npos) {
            break;
        }
        out += '/';
        start = cut + 1;
    }
    if (type == 1) {
        out = bundleId() + "/" + out;
    }
    return out;
}

// Kinds 0 to 6 and 7 to 10 select the tag, and other kinds give an empty string. Three letters
// from 'a' to 'z' follow the tag; the same kind within the same second yields the same letters.
std::string Encrypt::getUrlString(int kind)
{
    std::string key;
    ConfigTXT config;
    if (kind >= 0 && kind <= 6) {
        key = config.readString("OpenServiceTag");
    } else if (kind >= 7 && kind <= 10) {
        key = config.readString("UserServiceTag");
    } else {
        return std::string();
    }
    // A generator of our own with the clock seeding, so that the process-wide
    // rand() sequence of other users is not disturbed.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(kind + s_clock()));
    for (int i = 0; i < 3; i++) {
        key += static_cast<char>('a' + generator() % 26);
    }
    return key;
}
