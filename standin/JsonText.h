#pragma once
// Reading JSON text, as the stand-in services read what the client sends.

#include <string>

namespace Json {
class Value;
}

namespace standin {

// Parses `text` into `out`; false when it is not JSON, nesting past the
// reader's limit included (it never throws).
bool readJson(const std::string& text, Json::Value& out);

}  // namespace standin
