#pragma once
// One entry of an MMDictionary.

#include <cstdint>
#include <string>

namespace marmot {

class MMObject;
class MMDictionary;

class MMDictElement {
private:
    // Made and deleted by the dictionary only.
    MMDictElement(const std::string& key, MMObject* pObject);
    MMDictElement(intptr_t iKey, MMObject* pObject);
    ~MMDictElement() = default;

public:
    // The whole key of a string entry; empty for an integer entry.
    const char* getStrKey() const { return m_sStrKey.c_str(); }
    const std::string& getStrKeyString() const { return m_sStrKey; }
    // The key of an integer entry; 0 for a string entry.
    intptr_t getIntKey() const { return m_iKey; }
    MMObject* getObject() const { return m_pObject; }
    bool isIntKey() const { return m_bIntKey; }

    // Next entry in order of insertion, or null after the last.
    MMDictElement* next() const { return m_pNext; }

private:
    std::string m_sStrKey;
    intptr_t m_iKey;
    MMObject* m_pObject;  // the dictionary holds one reference
    bool m_bIntKey;

    // Insertion-order chain.
    MMDictElement* m_pPrev;
    MMDictElement* m_pNext;

    friend class MMDictionary;
};

}  // namespace marmot
