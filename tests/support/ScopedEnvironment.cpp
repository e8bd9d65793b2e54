/*
 * Swaps one environment variable for an object's lifetime; guards on the same name must end in
 * reverse order, or an outdated value comes back.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

namespace marmot {
namespace test {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value)
    : m_name(name)
{
    if (const char* old = std::getenv(name)) {
        // Keeps a variable that was set but empty apart from one that was absent.
        m_had = true;
        m_old = old;
    }
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

}  // namespace test
}  // namespace marmot
