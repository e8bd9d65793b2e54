#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace signintest {

// A pixel as "r,g,b", for the message of a failed colour check.
inline std::string describe(const std::array<std::uint8_t, 4>& px)
{
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
}

}  // namespace signintest
