/*
 * Builds the scrambled body of a service request and reads a scrambled reply. A request's content
 * is percent-encoded, XORed byte by byte with the key and percent-encoded again; the JSON envelope
 * holding it then goes through the same steps. A reply has a single layer: XOR with the key, then
 * percent-decoding.
 */
#include "tests/support/game/ServiceScrambling.h"

#include <json/json.h>

namespace marmot::test {

std::string urlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 0x7F stay positive and the shift below gives an index from 0
    // to 15.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string xorWith(std::string text, int key)
{
    for (char& c : text) c = static_cast<char>(c ^ key);
    return text;
}

std::string scrambled(int key, const std::string& text)
{
    return urlEncode(xorWith(urlEncode(text), key));
}

}  // namespace

std::string serviceRequestBody(int key, const std::string& urlType, const std::string& content)
{
    Json::Value envelope(Json::objectValue);
    envelope["content"] = scrambled(key, content);
    envelope["urlType"] = urlType;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return scrambled(key, Json::writeString(writer, envelope));
}

std::string serviceReplyText(int key, const std::string& body)
{
    const std::string text = xorWith(body, key);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else if (i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // Two hex digits make one byte: "%41" gives 4 * 16 + 1 = 65, the letter A. An
            // incomplete or non-hex escape discards the whole reply.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            return std::string();
        }
    }
    return out;
}

}  // namespace marmot::test
