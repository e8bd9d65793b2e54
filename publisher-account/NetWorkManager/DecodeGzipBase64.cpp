#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/mmConvertUTF.h"
#include "publisher-account/NetWorkManager/pnvLFCGzipUtillity.h"

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64WithLines(const std::string& bytes)
{
    std::string plain;
    const unsigned char* d = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
        plain += {kBase64Alphabet[(v >> 18) & 63], kBase64Alphabet[(v >> 12) & 63], kBase64Alphabet[(v >> 6) & 63],
                  kBase64Alphabet[v & 63]};
    }
    if (i < bytes.size()) {
        unsigned v = d[i] << 16;
        if (i + 1 < bytes.size()) v |= d[i + 1] << 8;
        plain += kBase64Alphabet[(v >> 18) & 63];
        plain += kBase64Alphabet[(v >> 12) & 63];
        plain += i + 1 < bytes.size() ? kBase64Alphabet[(v >> 6) & 63] : '=';
        plain += '=';
    }
    std::string lines;
    for (size_t at = 0; at < plain.size(); at += 64) {
        if (at > 0) lines += "\r\n";
        lines += plain.substr(at, 64);
    }
    return lines;
}

int base64Value(char16_t c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict decoding: whole quads of the alphabet, "=" only as final padding.
bool decodeBase64Strict(const std::u16string& text, std::string& out)
{
    if (text.size() % 4 != 0) return false;
    out.clear();
    for (size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; k++) {
            const char16_t c = text[at + k];
            if (c == '=' && last && k >= 2) {
                padding++;
                v[k] = 0;
                continue;
            }
            if (padding > 0) return false;
            v[k] = base64Value(c);
            if (v[k] < 0) return false;
        }
        const unsigned bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>((bits >> 16) & 0xFF);
        if (padding < 2) out += static_cast<char>((bits >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(bits & 0xFF);
    }
    return true;
}

bool isUtf8(const std::string& bytes)
{
    const marmot::UTF8* start = reinterpret_cast<const marmot::UTF8*>(bytes.data());
    return marmot::isLegalUTF8String(&start, start + bytes.size());
}

bool toUtf16(const std::string& bytes, std::u16string& out)
{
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
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return value;
}

bool parseJSON(const std::string& bytes, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    Json::Value strict;
    Json::CharReaderBuilder::strictMode(&strict);
    builder.settings_ = strict;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value value;
    if (bytes.empty() || !reader->parse(bytes.data(), bytes.data() + bytes.size(), &value, &errors) ||
        !(value.isObject() || value.isArray())) {
        marmot::MMLog("JSON序列化失败----%s", errors.empty() ? "not an object or array" : errors.c_str());
        return false;
    }
    out = std::move(value);
    return true;
}

} // namespace

std::vector<std::string> DecodeGzipBase64::getArray()
{
    const std::string configured = ConfigTXT().readString("PublisherKeyArray");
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
    if (!plain || !toUtf16(*plain, text) || text.size() < 2) return false;
    const std::vector<std::string> keys = getArray();
    if (keys.size() != 64) return false;
    // The first and last characters frame the numbers; they are not checked.
    const std::u16string inner = text.substr(1, text.size() - 2);
    std::u16string base64;
    size_t index = 0;
    size_t start = 0;
    while (true) {
        const size_t end = inner.find(u'_', start);
        const std::u16string piece = inner.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        const long long value = leadingInteger(piece) - static_cast<unsigned char>(keys[index % 64][0]);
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
