#include "publisher-account/DQLogin/PnvSubNameModel.h"

#include <json/json.h>

namespace {

bool textOf(const Json::Value& value, std::string& out)
{
    if (value.isString()) {
        out = value.asString();
        return true;
    }
    if (value.isIntegral()) {
        out = value.isInt64() ? std::to_string(value.asInt64()) : std::to_string(value.asUInt64());
        return true;
    }
    return false;
}

} // namespace

PnvSubNameModel::PnvSubNameModel(const Json::Value& dictionary)
{
    if (!dictionary.isObject()) return;
    std::string text;
    if (textOf(dictionary["nickname"], text)) setNickname(text);
    if (textOf(dictionary["username"], text)) setUsername(text);
    if (textOf(dictionary["sign"], text)) setSign(text);
    if (textOf(dictionary["login_time"], text)) setLogin_time(text);
}

void PnvSubNameModel::setSign(const std::string& value)
{
    if (value.empty()) {
        m_sign.clear();
        return;
    }
    // One character, however many UTF-8 bytes it takes.
    size_t first = 1;
    while (first < value.size() && (static_cast<unsigned char>(value[first]) & 0xC0) == 0x80) first++;
    m_sign = value.substr(first);
}
