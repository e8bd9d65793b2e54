#pragma once
// The account service's body coding. A request is the Base64 of its JSON (64
// characters a line, CR LF between lines), each character shifted by a key
// character and written as "x" n0 "_" n1 ... "y", then gzip-compressed. Coded
// replies come the same way without line breaks; plain replies are gzip JSON.

#include <optional>
#include <string>
#include <vector>

namespace Json {
class Value;
}

class DecodeGzipBase64 {
public:
    // The request body of a JSON value; nothing (logged) when it cannot be
    // written as UTF-8 JSON or coded.
    static std::optional<std::string> codingJSON(const Json::Value& object);
    // A coded reply's JSON object or array; false when any step fails.
    static bool decodingJSON(const std::string& bytes, Json::Value& out);
    // A plain (gzip JSON) reply's object or array.
    static bool pnv_decodingJSON(const std::string& bytes, Json::Value& out);

    // The 64 one-character key texts from the configuration, in order; empty
    // (logged) when the configured array is not 64 ASCII characters.
    static std::vector<std::string> getArray();
    // One entry per UTF-16 code unit of the text.
    static std::vector<char16_t> getArrayFromStr(const std::string& text);
};
