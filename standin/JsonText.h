#pragma once
// Reading JSON text, as the stand-in services read what the client sends.

#include <string>

namespace Json {
class Value;
}

namespace standin {

// Parses `text` into `out`; false when it is not JSON.
bool readJson(const std::string& text, Json::Value& out);

}  // namespace standin
