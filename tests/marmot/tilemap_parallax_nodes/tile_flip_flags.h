#pragma once
// The flip bits of a tile's gid in a map file: horizontal, vertical and
// diagonal (the tile's axes swapped).

#include <cstdint>

namespace marmot {
namespace test {

const uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;

}  // namespace test
}  // namespace marmot
