#include "Classes/framework/Maths.h"

#include <cstdio>
#include <cstdlib>
#include <cstdint>

#include "marmot/support/mmUtils.h"

void Maths::int2bytes(int value, unsigned char* out)
{
    const auto bits = static_cast<uint32_t>(value);
    out[0] = static_cast<unsigned char>(bits & 0xFF);
    out[1] = static_cast<unsigned char>((bits >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>((bits >> 16) & 0xFF);
    out[3] = static_cast<unsigned char>((bits >> 24) & 0xFF);
}

int Maths::bytes2int(const unsigned char* in)
{
    const uint32_t bits = (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
                          (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
    return static_cast<int>(bits);
}

bool Maths::isBigEndian()
{
    const uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 0;
}

int Maths::littleEndianInt(const unsigned char* in)
{
    const unsigned char reversed[4] = {in[3], in[2], in[1], in[0]};
    return bytes2int(reversed);
}

std::string itostr(long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

int strtoi(const std::string& text)
{
    return marmot::mmTextToInt(text.c_str());
}
