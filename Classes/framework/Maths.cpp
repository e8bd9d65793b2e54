/*
 * Converts ints to and from bytes and text, and sorts model arrays by a numeric key. int2bytes
 * writes the low byte first while bytes2int reads the high byte first, so littleEndianInt, which
 * reverses the bytes and hands them to bytes2int, is the one that undoes int2bytes. sort gets its
 * keys through strtoi.
 */
#include "Classes/framework/Maths.h"

#include "Classes/framework/SortAble.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <utility>
#include <vector>

#include "marmot/support/mmUtils.h"

void Maths::int2bytes(int value, unsigned char* out)
{
    // Unsigned, so the shifts are well defined for negative values too: -2 goes out as FE FF FF
    // FF, 10000 (0x2710) as 10 27 00 00.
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
    // The lowest-addressed byte of 1 is 0 only where the high byte is stored first.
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
    // Room for the longest 64-bit value: 20 characters with its sign, plus the terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

int strtoi(const std::string& text)
{
    return marmot::mmTextToInt(text.c_str());
}

void Maths::sort(marmot::MMArray* array, Sort_Type type)
{
    if (array == nullptr || array->count() < 2 || (type != 0 && type != 1)) return;
    marmot::mmArray* data = marmot::mmArrayOf(array);
    // Each key is parsed once here, so comparisons never touch the text again.
    std::vector<std::pair<int, marmot::MMObject*>> keyed;
    keyed.reserve(data->count);
    for (unsigned int i = 0; i < data->count; ++i) {
        marmot::MMObject* object = data->items[i];
        const auto* sortable = dynamic_cast<const SortAble*>(object);
        if (sortable == nullptr) marmot::MMLog("Maths::sort: element %u has no sort value", i);
        keyed.emplace_back(sortable ? strtoi(sortable->sortValue) : 0, object);
    }
    if (type == 0) {
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        // Strictly greater, since the sort needs equal keys to compare false both ways.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    // The same objects in a new order: no reference changes hands.
    for (unsigned int i = 0; i < data->count; ++i) data->items[i] = keyed[i].second;
}
