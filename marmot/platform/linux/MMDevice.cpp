/*
 * Works out the screen's DPI from the Linux settings on first use and keeps it, so later changes
 * to the settings show only after resetDPICache.
 */
#include "marmot/platform/MMDevice.h"

#include "marmot/platform/linux/MMLinuxSettings.h"

namespace marmot {

namespace {
int s_dpi = -1;
}

int MMDevice::getDPI()
{
    if (s_dpi != -1)
        return s_dpi;
    const MMLinuxSettings& settings = MMLinuxSettings::shared();
    if (settings.dpiOverride > 0) {
        s_dpi = settings.dpiOverride;
        return s_dpi;
    }
    float scale = settings.screenScale > 0 ? settings.screenScale : 1.0f;
    float base = 160.0f;
    if (settings.idiom == MMLinuxSettings::kIdiomTablet)
        base = 132.0f;
    else if (settings.idiom == MMLinuxSettings::kIdiomPhone)
        base = 163.0f;
    // A phone at scale 2 gives 2 x 163 = 326; fractions are cut off.
    s_dpi = static_cast<int>(scale * base);
    return s_dpi;
}

void MMDevice::resetDPICache()
{
    s_dpi = -1;
}

} // namespace marmot
