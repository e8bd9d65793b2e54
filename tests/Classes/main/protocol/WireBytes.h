#pragma once

#include <cctype>
#include <cstdio>
#include <string>

namespace wiretest {

// "08 0B 12" -> the three bytes; spaces are ignored.
inline std::string bytes(const char* hex)
{
    std::string out;
    int high = -1;
    for (const char* p = hex; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            continue;
        }
        int v = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0'
                                                              : std::toupper(static_cast<unsigned char>(*p)) - 'A' + 10;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

inline std::string hex(const std::string& data)
{
    std::string out;
    char buf[4];
    for (unsigned char c : data) {
        std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", c);
        out += buf;
    }
    return out;
}

// Written the way the client's own writers do it: size first, then the
// unchecked writer, so a message that lacks a required field still writes.
template <class M>
std::string written(const M& m)
{
    std::string out(m.ByteSizeLong(), '\0');
    if (!out.empty()) {
        m.SerializePartialToArray(&out[0], static_cast<int>(out.size()));
    }
    return hex(out);
}

}  // namespace wiretest
