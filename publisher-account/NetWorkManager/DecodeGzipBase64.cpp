/*
 * Turns JSON into the service's request body and its replies back into JSON. codingJSON writes the
 * text, checks it, applies Base64, shifts by the keys, frames and compresses; decodingJSON takes
 * the steps backwards, and pnv_decodingJSON only unzips and parses. Both coded directions use key
 * i % 64 for position i, so the two ends must count characters alike. A failing step ends the call
 * with nullopt or false, and out is written only by the last one, parseJSON.
 */
#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"

#include <climits>
#include <cstdlib>
#include <sstream>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/JsonAccess.h"
#include "Classes/main/IOSUtils.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/base64.h"
#include "marmot/support/mmConvertUTF.h"
#include "publisher-account/NetWorkManager/pnvLFCGzipUtillity.h"

namespace {

// Breaks stand between lines, never at the end: 100 Base64 characters become 64, CR LF and 36, 102
// in all, while exactly 64 get no break.
std::string base64WithLines(const std::string& bytes)
{
    const std::string plain =
        IOSUtils::encodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string lines;
    for (size_t at = 0; at < plain.size(); at += 64) {
        if (at > 0) lines += "\r\n";
        lines += plain.substr(at, 64);
    }
    return lines;
}

bool inAlphabet(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict decoding: whole quads of the alphabet, "=" only as final padding (the
// engine's decoder alone would skip what it does not know).
bool decodeBase64Strict(const std::u16string& text, std::string& out)
{
    // A non-empty multiple of four has at least four units, so the padding test below cannot index
    // before the start.
    if (text.empty() || text.size() % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == u'=') padding++;
    std::string ascii;
    for (size_t i = 0; i < text.size() - padding; i++) {
        // Tested before the narrowing to char, which would cut a unit such as 0x0141 to 'A' and
        // let it pass. A third "=" or one in the middle also fails here, because at most two were
        // counted as padding.
        if (!inAlphabet(text[i])) return false;
        ascii += static_cast<char>(text[i]);
    }
    ascii.append(padding, '=');
    unsigned char* decoded = nullptr;
    const int length =
        marmot::base64Decode(reinterpret_cast<const unsigned char*>(ascii.data()), static_cast<unsigned int>(ascii.size()), &decoded);
    // A null buffer marks failure; otherwise the buffer is ours, copied out by length and then
    // freed.
    if (!decoded) return false;
    out.assign(reinterpret_cast<const char*>(decoded), static_cast<size_t>(length));
    delete[] decoded;
    return true;
}

bool isUtf8(const std::string& bytes)
{
    const marmot::UTF8* start = reinterpret_cast<const marmot::UTF8*>(bytes.data());
    return marmot::isLegalUTF8String(&start, start + bytes.size());
}

bool toUtf16(const std::string& bytes, std::u16string& out)
{
    // UTF-8 never gives more UTF-16 units than it has bytes (four bytes make at most two units),
    // so this is enough; the extra unit keeps the buffer non-empty for an empty text.
    std::vector<marmot::UTF16> units(bytes.size() + 1);
    const marmot::UTF8* source = reinterpret_cast<const marmot::UTF8*>(bytes.data());
    marmot::UTF16* target = units.data();
    if (marmot::ConvertUTF8toUTF16(&source, source + bytes.size(), &target, units.data() + units.size()) !=
        marmot::conversionOK) {
        return false;
    }
    out.assign(units.data(), target);
    return true;
}

// The leading decimal integer of a piece, as a platform text's intValue reads
// it: blanks skipped, an optional sign, digits; none reads as 0; clamped.
long long leadingInteger(const std::u16string& piece)
{
    size_t at = 0;
    while (at < piece.size() && (piece[at] == ' ' || piece[at] == '\t' || piece[at] == '\n' || piece[at] == '\r'))
        at++;
    bool negative = false;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) {
        negative = piece[at] == '-';
        at++;
    }
    long long value = 0;
    for (; at < piece.size() && piece[at] >= '0' && piece[at] <= '9'; at++) {
        value = value * 10 + (piece[at] - '0');
        // Holds the value at 2147483648 so that a long run of digits cannot overflow. It is one
        // above INT_MAX on purpose: negated, it is exactly INT_MIN, so "-99999999999" gives
        // -2147483648 and the same digits without the sign give 2147483647.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return value;
}

// A bare text, number or null is refused even though it is JSON, and out then keeps its old value.
bool parseJSON(const std::string& bytes, Json::Value& out)
{
    Json::Value value;
    if (!JsonAccess::parseStrict(bytes, value) || !(value.isObject() || value.isArray())) {
        marmot::MMLog("JSON序列化失败----%s", "not a JSON object or array");
        return false;
    }
    out = std::move(value);
    return true;
}

} // namespace

std::vector<std::string> DecodeGzipBase64::getArray()
{
    const std::string configured = ConfigTXT().readString("PublisherKeyArray");
    // The length must be exact because the callers index with i % 64. They check for 64 entries
    // first, since a bad configuration returns an empty list.
    bool ascii = configured.size() == 64;
    for (unsigned char c : configured) ascii = ascii && c > 0x20 && c < 0x7F;
    if (!ascii) {
        marmot::MMLog("DecodeGzipBase64: PublisherKeyArray must be 64 printable ASCII characters");
        return {};
    }
    std::vector<std::string> keys;
    for (char c : configured) keys.emplace_back(1, c);
    return keys;
}

// Text that is not UTF-8 gives an empty list, the same as an empty text; a character outside the
// basic plane takes two entries.
std::vector<char16_t> DecodeGzipBase64::getArrayFromStr(const std::string& text)
{
    std::u16string units;
    if (!toUtf16(text, units)) return {};
    return std::vector<char16_t>(units.begin(), units.end());
}

std::optional<std::string> DecodeGzipBase64::codingJSON(const Json::Value& object)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    const std::string json = Json::writeString(builder, object);
    if (!isUtf8(json)) {
        marmot::MMLog("JSON序列化失败----%s", "a text of the parameters is not UTF-8");
        return std::nullopt;
    }
    const std::vector<std::string> keys = getArray();
    if (keys.size() != 64) return std::nullopt;
    const std::string base64 = base64WithLines(json);
    std::string coded = "x";
    // With first keys 'A' (65) and 'B' (66), the Base64 "ey" gives 101 + 65 and 121 + 66, so the
    // text is "x166_187y". Line breaks are shifted too and use up positions: the first CR is at
    // index 64 and takes key 0 again.
    for (size_t i = 0; i < base64.size(); i++) {
        if (i > 0) coded += '_';
        coded += std::to_string(static_cast<unsigned char>(base64[i]) + static_cast<unsigned char>(keys[i % 64][0]));
    }
    coded += 'y';
    return pnvLFCGzipUtillity::gzipData(coded);
}

bool DecodeGzipBase64::decodingJSON(const std::string& bytes, Json::Value& out)
{
    std::optional<std::string> plain = pnvLFCGzipUtillity::uncompressZippedData(bytes);
    std::u16string text;
    // At least two characters are needed for the frame; an empty body unzips to an empty text and
    // is turned away here.
    if (!plain || !toUtf16(*plain, text) || text.size() < 2) return false;
    const std::vector<std::string> keys = getArray();
    if (keys.size() != 64) return false;
    // The first and last characters frame the numbers; they are not checked.
    const std::u16string inner = text.substr(1, text.size() - 2);
    std::u16string base64;
    size_t index = 0;
    size_t start = 0;
    // Runs at least once, and the piece after the last "_" is handled before the loop ends. With
    // key 'A', the piece "166" gives 101, which is 'e'.
    while (true) {
        const size_t end = inner.find(u'_', start);
        const std::u16string piece = inner.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        const long long value = leadingInteger(piece) - static_cast<unsigned char>(keys[index % 64][0]);
        // A negative difference wraps to a high unit: an empty piece reads as 0, and 0 - 65
        // becomes 0xFFBF, which decodeBase64Strict then refuses.
        base64 += static_cast<char16_t>(static_cast<unsigned long long>(value) & 0xFFFF);
        index++;
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    std::string json;
    if (!decodeBase64Strict(base64, json) || !isUtf8(json)) return false;
    return parseJSON(json, out);
}

bool DecodeGzipBase64::pnv_decodingJSON(const std::string& bytes, Json::Value& out)
{
    std::optional<std::string> plain = pnvLFCGzipUtillity::uncompressZippedData(bytes);
    if (!plain) return false;
    return parseJSON(*plain, out);
}
