#pragma once
// Keys (strings or integers) to retained objects; walks follow insertion order.

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMDictElement.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;
class MMString;

// Walks a dictionary in order of insertion. The next entry is taken before the
// current one is visited, so the body may remove the current entry (and only it).
//   MMDictElement* pElement = nullptr;
//   MMDICT_FOREACH(dict, pElement) { ... pElement->getStrKey() ... }
#define MMDICT_FOREACH(__dict__, __el__)                                                            \
    for (::marmot::MMDictElement* __next__ =                                                        \
             ((__el__) = ::marmot::mmDictFirst(__dict__)) ? (__el__)->next()       \
                                                                            : nullptr;              \
         (__el__) != nullptr; (__el__) = __next__, __next__ = (__el__) ? (__el__)->next() : nullptr)

class MMDictionary : public MMObject {
public:
    enum MMDictType { kMMDictUnknown = 0, kMMDictStr, kMMDictInt };

    MMDictionary();
    ~MMDictionary() override;

    static MMDictionary* create();
    // Deep copy (every value copied), autoreleased.
    static MMDictionary* createWithDictionary(MMDictionary* srcDict);
    // Reads a property-list file; null when it gives no dictionary.
    static MMDictionary* createWithContentsOfFile(const char* pFileName);
    // As above but not autoreleased: the caller owns the result.
    static MMDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

    unsigned int count();
    // Keys in order of insertion as new MMString/MMInteger objects; null when empty.
    MMArray* allKeys();
    MMArray* allKeysForObject(MMObject* object);

    MMObject* objectForKey(const std::string& key);
    MMObject* objectForKey(intptr_t key);
    // The value when it is an MMString, else a new empty MMString.
    const MMString* valueForKey(const std::string& key);
    const MMString* valueForKey(intptr_t key);

    void setObject(MMObject* pObject, const std::string& key);
    void setObject(MMObject* pObject, intptr_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeObjectsForKeys(MMArray* pKeyArray);
    void removeObjectForElememt(MMDictElement* pElement);
    void removeAllObjects();

    MMObject* copyWithZone(MMZone* pZone) override;
    void acceptVisitor(MMDataVisitor& visitor) override;

    MMDictType getDictType() const { return m_eDictType; }

    // First entry in order of insertion, null when empty.
    MMDictElement* m_pElements;

private:
    struct Index;
    void setObjectUnSafe(MMObject* pObject, const std::string& key);
    void setObjectUnSafe(MMObject* pObject, intptr_t key);
    void addElement(MMDictElement* pElement);
    void unlinkElement(MMDictElement* pElement);

    MMDictType m_eDictType;
    MMDictElement* m_pLast;
    Index* m_pIndex;  // owned; key -> entry lookups
};

// First entry in order of insertion, or null for a null or empty dictionary.
inline MMDictElement* mmDictFirst(const MMDictionary* dict) { return dict ? dict->m_pElements : nullptr; }

}  // namespace marmot
