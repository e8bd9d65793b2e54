/*
 * Delivers named notifications to registered targets, optionally filtered by the object posted.
 * addObserver stores a record in the centre's array, and postNotification copies the matching
 * records into a retained snapshot before calling them, so callbacks may add or remove observers
 * freely. Records hold plain, unretained pointers to target and filter. A table outside the centre
 * therefore finds the records of an object being destroyed, and forgetDestroyedObject blanks them,
 * including those that only a snapshot still holds.
 */
#include "marmot/support/MMNotificationCenter.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

namespace marmot {

namespace {

MMNotificationCenter* s_sharedNotifCenter = nullptr;

// Every live observer record by the objects it points at (target and object
// filter), so a destroyed object can be cut out of records held by snapshots.
// Never freed: objects may still be destroyed during static destruction.
std::unordered_multimap<const MMObject*, MMNotificationObserver*>& liveRecords()
{
    static auto* records = new std::unordered_multimap<const MMObject*, MMNotificationObserver*>();
    return *records;
}

void unregisterRecord(const MMObject* key, MMNotificationObserver* record)
{
    if (key == nullptr) {
        return;
    }
    auto range = liveRecords().equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        // Several records can share a key, so the value is compared as well and only this record's
        // pair is erased. The return is needed because erase invalidates the iterator.
        if (it->second == record) {
            liveRecords().erase(it);
            return;
        }
    }
}

bool sameName(const char* a, const char* b)
{
    // strcmp needs two real strings: a record's name is never null, and the callers turn away a
    // null name first.
    return std::strcmp(a, b) == 0;
}

}  // namespace

// ---------------------------------------------------------------- observer

MMNotificationObserver::MMNotificationObserver(MMObject* target, SEL_CallFuncO selector, const char* name,
                                               MMObject* obj)
    : m_target(target), m_selector(selector), m_name(nullptr), m_object(obj), m_nHandler(0)
{
    const size_t len = name ? std::strlen(name) : 0;
    // The record keeps its own copy, so the caller's string need not outlive the call. A null name
    // becomes an empty one.
    m_name = new char[len + 1];
    if (len) std::memcpy(m_name, name, len);
    m_name[len] = '\0';

    if (m_target) liveRecords().emplace(m_target, this);
    // When target and filter are the same object one entry is enough; a second would make
    // forgetDestroyedObject collect the record twice.
    if (m_object && m_object != m_target) liveRecords().emplace(m_object, this);
}

MMNotificationObserver::~MMNotificationObserver()
{
    // Mirrors the constructor's entries. After forgetDestroyedObject both pointers are null and
    // nothing is left to erase.
    unregisterRecord(m_target, this);
    if (m_object != m_target) unregisterRecord(m_object, this);
    delete[] m_name;
}

void MMNotificationObserver::performSelector(MMObject* obj)
{
    // A null target is how a blanked record in a snapshot turns into a call that does nothing.
    if (m_target == nullptr || m_selector == nullptr) {
        return;
    }
    ::marmot::callSelector(m_target, m_selector, obj != nullptr ? obj : m_object);
}

// ---------------------------------------------------------------- centre

MMNotificationCenter::MMNotificationCenter() : m_observers(new MMArray(3)), m_scriptHandler(0) {}

MMNotificationCenter::~MMNotificationCenter()
{
    m_observers->release();
}

MMNotificationCenter* MMNotificationCenter::sharedNotificationCenter()
{
    if (s_sharedNotifCenter == nullptr) {
        s_sharedNotifCenter = new MMNotificationCenter();
    }
    return s_sharedNotifCenter;
}

void MMNotificationCenter::purgeNotificationCenter()
{
    MMNotificationCenter* centre = s_sharedNotifCenter;
    // Cleared before the release, so code running during the destruction does not reach the dying
    // centre through this pointer.
    s_sharedNotifCenter = nullptr;
    if (centre) centre->release();
}

void MMNotificationCenter::forgetDestroyedObject(MMObject* obj)
{
    auto range = liveRecords().equal_range(obj);
    if (range.first == range.second) {
        return;
    }
    // Collected first: removing a record from the list may free it, and its
    // destructor edits the table.
    std::vector<MMNotificationObserver*> records;
    for (auto it = range.first; it != range.second; ++it) {
        records.push_back(it->second);
    }
    for (MMNotificationObserver* record : records) {
        // Keeps the record alive after the list drops it, since its fields are still used here;
        // the matching release is in the last loop.
        record->retain();
        unregisterRecord(record->m_target, record);
        // Both keys have to go, whichever of them is the destroyed object. If only the filter
        // died, the whole observer is dropped, not just its filter.
        if (record->m_object != record->m_target) unregisterRecord(record->m_object, record);
        // Never called again, also from snapshots of posts under way.
        record->m_target = nullptr;
        record->m_object = nullptr;
        // Records can outlive a purged centre inside a snapshot, so there may be no list to edit.
        if (s_sharedNotifCenter) {
            s_sharedNotifCenter->m_observers->removeObject(record);
        }
    }
    for (MMNotificationObserver* record : records) {
        record->release();
    }
}

void MMNotificationCenter::addObserver(MMObject* target, SEL_CallFuncO selector, const char* name, MMObject* obj)
{
    if (name == nullptr) {
        MMLog("MMNotificationCenter::addObserver: null name ignored");
        return;
    }
    // Only target and name are compared: a second registration with another selector or filter is
    // ignored and the first stays in force.
    if (observerExisted(target, name)) {
        return;
    }

    // The record will not retain either object, so both are watched and the hook cuts the record
    // loose when one is destroyed.
    MMObject::setDestructionHook(&MMNotificationCenter::forgetDestroyedObject);
    if (target) target->watchDestruction();
    if (obj) obj->watchDestruction();

    MMNotificationObserver* observer = new MMNotificationObserver(target, selector, name, obj);
    m_observers->addObject(observer);
    // The array holds its own reference, so from here on removing the record from it can free it.
    observer->release();
}

void MMNotificationCenter::removeObserver(MMObject* target, const char* name)
{
    if (name == nullptr) {
        return;
    }
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        MMNotificationObserver* observer = static_cast<MMNotificationObserver*>(m_observers->objectAtIndex(i));
        if (observer->m_target == target && sameName(observer->m_name, name)) {
            m_observers->removeObjectAtIndex(i, true);
            // Stopping at the first match is enough, since addObserver admits one record per
            // target and name.
            return;
        }
    }
}

int MMNotificationCenter::removeAllObservers(MMObject* target)
{
    int removed = 0;
    // Walks backwards so that a removal only shifts entries already checked. The index runs one
    // ahead because an unsigned counter cannot go below zero.
    for (unsigned int i = m_observers->count(); i > 0; --i) {
        MMNotificationObserver* observer = static_cast<MMNotificationObserver*>(m_observers->objectAtIndex(i - 1));
        if (observer->m_target == target) {
            m_observers->removeObjectAtIndex(i - 1, true);
            ++removed;
        }
    }
    return removed;
}

void MMNotificationCenter::postNotification(const char* name)
{
    postNotification(name, nullptr);
}

void MMNotificationCenter::postNotification(const char* name, MMObject* object)
{
    if (name == nullptr) {
        return;
    }

    // Name and filter of a record never change, so matching up front gives the
    // same deliveries as matching each snapshot entry as it comes up.
    std::vector<MMNotificationObserver*> snapshot;
    const unsigned int count = m_observers->count();
    MMObject** items = reinterpret_cast<MMObject**>(m_observers->data->items);
    for (unsigned int i = 0; i < count; ++i) {
        MMNotificationObserver* observer = static_cast<MMNotificationObserver*>(items[i]);
        if (!sameName(observer->m_name, name)) {
            continue;
        }
        // A null on either side matches everything. With filter A, posting B skips the observer,
        // while posting null calls it and performSelector passes A.
        if (observer->m_object == object || object == nullptr || observer->m_object == nullptr) {
            // The reference keeps the record valid if a callback removes it from the list. Such an
            // observer is still called in this post unless its target or filter has been
            // destroyed; one added by a callback waits for the next post.
            observer->retain();
            snapshot.push_back(observer);
        }
    }

    // Callbacks may purge the centre; nothing below touches it.
    for (MMNotificationObserver* observer : snapshot) {
        observer->performSelector(object);
    }
    for (MMNotificationObserver* observer : snapshot) {
        // Released only after all the calls, and this may free records that were removed
        // meanwhile.
        observer->release();
    }
}

bool MMNotificationCenter::observerExisted(MMObject* target, const char* name)
{
    if (name == nullptr) {
        return false;
    }
    const unsigned int count = m_observers->count();
    for (unsigned int i = 0; i < count; ++i) {
        MMNotificationObserver* observer = static_cast<MMNotificationObserver*>(m_observers->objectAtIndex(i));
        if (observer->m_target == target && sameName(observer->m_name, name)) {
            return true;
        }
    }
    return false;
}

unsigned int MMNotificationCenter::observerCount() const
{
    return m_observers->count();
}

}  // namespace marmot
