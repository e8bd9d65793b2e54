/*
 * Reads a sub-account record field by field; a key whose value cannot be taken as text leaves its
 * field empty.
 */
#include "publisher-account/DQLogin/PnvSubNameModel.h"

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

PnvSubNameModel::PnvSubNameModel(const Json::Value& dictionary)
{
    using JsonAccess::member;
    using JsonAccess::textOrInteger;
    std::string text;
    if (textOrInteger(member(dictionary, "nickname"), text)) setNickname(text);
    if (textOrInteger(member(dictionary, "username"), text)) setUsername(text);
    if (textOrInteger(member(dictionary, "sign"), text)) setSign(text);
    if (textOrInteger(member(dictionary, "login_time"), text)) setLogin_time(text);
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
