/*
 * Records destructions in the sets of the watch built last: two file-level pointers lead the
 * static hook to them, and an object moves from watched to destroyed when its hook runs.
 */
#include "tests/support/DestructionWatch.h"

#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace test {

namespace {
std::set<const MMObject*>* s_watched = nullptr;
std::set<const MMObject*>* s_destroyed = nullptr;
}  // namespace

DestructionWatch::DestructionWatch()
{
    s_watched = &m_watched;
    s_destroyed = &m_destroyed;
    MMObject::setDestructionHook(&DestructionWatch::noteDestroyed);
}

DestructionWatch::~DestructionWatch()
{
    MMObject::removeDestructionHook(&DestructionWatch::noteDestroyed);
    if (s_watched == &m_watched) {
        s_watched = nullptr;
        s_destroyed = nullptr;
    }
}

void DestructionWatch::watch(MMObject* object)
{
    if (object == nullptr) return;
    object->watchDestruction();
    m_watched.insert(object);
    // A new object can get the address of a destroyed one, whose old entry would make destroyed()
    // true at once.
    m_destroyed.erase(object);
}

void DestructionWatch::noteDestroyed(MMObject* object)
{
    if (s_watched == nullptr || s_watched->erase(object) == 0) return;
    s_destroyed->insert(object);
}

}  // namespace test
}  // namespace marmot
