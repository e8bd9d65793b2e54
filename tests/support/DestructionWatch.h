#pragma once
// Tells whether engine objects have been destroyed, through the objects'
// destruction hooks: for tests that check that nothing keeps an object alive
// once its work is done. One watch at a time; it forgets its hook when it goes.

#include <set>

namespace marmot {
class MMObject;

namespace test {

class DestructionWatch {
public:
    DestructionWatch();
    ~DestructionWatch();
    DestructionWatch(const DestructionWatch&) = delete;
    DestructionWatch& operator=(const DestructionWatch&) = delete;

    void watch(MMObject* object);
    bool destroyed(const MMObject* object) const { return m_destroyed.count(object) > 0; }

private:
    static void noteDestroyed(MMObject* object);

    std::set<const MMObject*> m_watched;
    std::set<const MMObject*> m_destroyed;
};

}  // namespace test
}  // namespace marmot
