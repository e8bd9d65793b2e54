#include "marmot/platform/linux/MMInputStampClock.h"

namespace marmot {

void MMInputStampClock::saw(std::uint32_t stamp, std::int64_t readMs)
{
    // Both sides wrap at 2^32; a difference of less than half of that decides which is earlier.
    const std::uint32_t offset = static_cast<std::uint32_t>(readMs) - stamp;
    if (!m_known || static_cast<std::int32_t>(offset - m_offset) < 0) m_offset = offset;
    m_known = true;
}

std::int64_t MMInputStampClock::ageMs(std::uint32_t stamp, std::int64_t nowMs) const
{
    if (!m_known) return 0;
    const std::int32_t age = static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) - m_offset - stamp);
    return age > 0 ? age : 0;
}

} // namespace marmot
