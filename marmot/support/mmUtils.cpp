#include "marmot/support/mmUtils.h"

namespace marmot {

unsigned long mmNextPOT(unsigned long x)
{
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

}  // namespace marmot
