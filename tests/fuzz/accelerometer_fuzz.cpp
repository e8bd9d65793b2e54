// Feeds arbitrary bytes to the reader of accelerometer datagrams
// ("tag,timestamp,x,y,z"): what it accepts is five fields of finite numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "marmot/platform/linux/MMAccelerometerSimulation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    double timestamp = 0, x = 0, y = 0, z = 0;
    if (marmot::MMAccelerometerSimulation::parseSample(text, timestamp, x, y, z)) {
        if (!std::isfinite(timestamp) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) std::abort();
    }
    return 0;
}
