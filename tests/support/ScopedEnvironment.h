#pragma once
// Sets (or, with a null value, removes) an environment variable for a scope;
// the earlier value, or its absence, comes back at the scope's end.

#include <string>

namespace marmot {
namespace test {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

}  // namespace test
}  // namespace marmot
