#pragma once
// Small numeric helpers.

namespace marmot {

// Smallest power of two at least x (x from 1 to 2^32); 0 gives 0.
unsigned long mmNextPOT(unsigned long x);

}  // namespace marmot
