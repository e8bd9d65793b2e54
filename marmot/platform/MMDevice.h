#pragma once

namespace marmot {

class MMDevice {
public:
    // Screen density, computed once: scale x 132 (tablet), 163 (phone) or 160.
    static int getDPI();
    // Forgets the cached value (tests change the settings).
    static void resetDPICache();
};

} // namespace marmot
