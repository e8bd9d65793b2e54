/*
 * Keeps each entry in two structures at once: a doubly linked chain that records insertion order
 * and a hash index for lookup. addElement() and unlinkElement() update both together, and the set
 * and remove methods go through them. The first setObject() fixes whether keys are strings or
 * integers, and removing entries does not reset that choice. The dictionary holds one reference to
 * each value, taken in setObjectUnSafe() and given back in removeObjectForElememt().
 */
#include "marmot/cocoa/MMDictionary.h"

#include <unordered_map>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDataVisitor.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMFileUtils.h"

namespace marmot {

MMDictElement::MMDictElement(const std::string& key, MMObject* pObject)
    : m_sStrKey(key), m_iKey(0), m_pObject(pObject), m_bIntKey(false), m_pPrev(nullptr), m_pNext(nullptr)
{
}

MMDictElement::MMDictElement(intptr_t iKey, MMObject* pObject)
    : m_iKey(iKey), m_pObject(pObject), m_bIntKey(true), m_pPrev(nullptr), m_pNext(nullptr)
{
}

// Keys are kept whole: two keys differing only in their first characters never collide.
struct MMDictionary::Index {
    std::unordered_map<std::string, MMDictElement*> byStr;
    std::unordered_map<intptr_t, MMDictElement*> byInt;
};

namespace {
// Keys are used up to their first zero byte.
bool hasZeroByte(const std::string& key) { return key.find('\0') != std::string::npos; }
// Without a zero byte find() returns npos and substr() yields the whole key; a key of a, b, zero,
// c becomes "ab".
std::string keyText(const std::string& key) { return key.substr(0, key.find('\0')); }
}  // namespace

MMDictionary::MMDictionary()
    : m_pElements(nullptr), m_eDictType(kMMDictUnknown), m_pLast(nullptr), m_pIndex(new Index())
{
}

MMDictionary::~MMDictionary()
{
    // Must come before the index is deleted, since unlinking an entry also erases it from the
    // index.
    removeAllObjects();
    delete m_pIndex;
}

unsigned int MMDictionary::count() { return (unsigned int)(m_pIndex->byStr.size() + m_pIndex->byInt.size()); }

// Appends at the tail. The key must not be in the index yet: the assignment below would redirect
// the index to the new element and leave the old one in the chain.
void MMDictionary::addElement(MMDictElement* pElement)
{
    pElement->m_pPrev = m_pLast;
    pElement->m_pNext = nullptr;
    if (m_pLast) {
        m_pLast->m_pNext = pElement;
    } else {
        m_pElements = pElement;
    }
    m_pLast = pElement;
    if (pElement->m_bIntKey) {
        m_pIndex->byInt[pElement->m_iKey] = pElement;
    } else {
        m_pIndex->byStr[pElement->m_sStrKey] = pElement;
    }
}

// Takes the element out of the chain and the index but does not delete it or release its object. A
// missing neighbour means the element was the head or tail, so m_pElements or m_pLast moves
// instead.
void MMDictionary::unlinkElement(MMDictElement* pElement)
{
    if (pElement->m_pPrev) {
        pElement->m_pPrev->m_pNext = pElement->m_pNext;
    } else {
        m_pElements = pElement->m_pNext;
    }
    if (pElement->m_pNext) {
        pElement->m_pNext->m_pPrev = pElement->m_pPrev;
    } else {
        m_pLast = pElement->m_pPrev;
    }
    pElement->m_pPrev = pElement->m_pNext = nullptr;
    if (pElement->m_bIntKey) {
        m_pIndex->byInt.erase(pElement->m_iKey);
    } else {
        m_pIndex->byStr.erase(pElement->m_sStrKey);
    }
}

// Returns null, not an empty array, when there are no entries. Otherwise the autoreleased array
// holds newly made key objects in insertion order.
MMArray* MMDictionary::allKeys()
{
    unsigned int iKeyCount = count();
    if (iKeyCount == 0) return nullptr;

    MMArray* pArray = MMArray::createWithCapacity(iKeyCount);
    MMDictElement* pElement = nullptr;
    MMDICT_FOREACH(this, pElement)
    {
        MMObject* pOneKey = nullptr;
        // The kind of the dictionary, not of the entry, picks the key class, so one dictionary
        // must not mix string and integer keys.
        if (m_eDictType == kMMDictInt) {
            pOneKey = new MMInteger((int)pElement->m_iKey);
        } else {
            pOneKey = new MMString(pElement->m_sStrKey);
        }
        pArray->addObject(pOneKey);
        pOneKey->release();
    }
    return pArray;
}

// Compares values by pointer. An empty dictionary gives null, while a filled one without a match
// gives an empty array.
MMArray* MMDictionary::allKeysForObject(MMObject* object)
{
    if (count() == 0) return nullptr;

    MMArray* pArray = MMArray::create();
    MMDictElement* pElement = nullptr;
    MMDICT_FOREACH(this, pElement)
    {
        if (object != pElement->m_pObject) continue;
        MMObject* pOneKey = nullptr;
        if (m_eDictType == kMMDictInt) {
            pOneKey = new MMInteger((int)pElement->m_iKey);
        } else {
            pOneKey = new MMString(pElement->m_sStrKey);
        }
        pArray->addObject(pOneKey);
        pOneKey->release();
    }
    return pArray;
}

MMObject* MMDictionary::objectForKey(const std::string& key)
{
    if (m_eDictType == kMMDictUnknown) return nullptr;
    // The shortened copy is built only for a key that contains a zero byte; other lookups use the
    // caller's string directly.
    auto it = hasZeroByte(key) ? m_pIndex->byStr.find(keyText(key)) : m_pIndex->byStr.find(key);
    return it == m_pIndex->byStr.end() ? nullptr : it->second->m_pObject;
}

MMObject* MMDictionary::objectForKey(intptr_t key)
{
    if (m_eDictType == kMMDictUnknown) return nullptr;
    auto it = m_pIndex->byInt.find(key);
    return it == m_pIndex->byInt.end() ? nullptr : it->second->m_pObject;
}

// dynamic_cast gives null both for a missing key and for a value that is not an MMString, so both
// cases get a new string in place of null.
const MMString* MMDictionary::valueForKey(const std::string& key)
{
    MMString* pStr = dynamic_cast<MMString*>(objectForKey(key));
    if (pStr == nullptr) {
        pStr = MMString::create("");
    }
    return pStr;
}

const MMString* MMDictionary::valueForKey(intptr_t key)
{
    MMString* pStr = dynamic_cast<MMString*>(objectForKey(key));
    if (pStr == nullptr) {
        pStr = MMString::create("");
    }
    return pStr;
}

void MMDictionary::setObject(MMObject* pObject, const std::string& key)
{
    MMAssert(pObject != nullptr, "Invalid Argument!");
    if (m_eDictType == kMMDictUnknown) {
        m_eDictType = kMMDictStr;
    }
    // This copy also matters when key refers to the string inside the entry being replaced,
    // because that entry is deleted before k is used again.
    const std::string k = keyText(key);
    auto it = m_pIndex->byStr.find(k);
    if (it == m_pIndex->byStr.end()) {
        setObjectUnSafe(pObject, k);
    } else if (it->second->m_pObject != pObject) {
        // The key moves to the end of the insertion order.
        MMObject* pTmpObj = it->second->m_pObject;
        // Keeps the old value alive until the new entry is in place, so its destructor cannot run
        // while the key is missing.
        pTmpObj->retain();
        removeObjectForElememt(it->second);
        setObjectUnSafe(pObject, k);
        pTmpObj->release();
    }
}

void MMDictionary::setObject(MMObject* pObject, intptr_t key)
{
    MMAssert(pObject != nullptr, "Invalid Argument!");
    if (m_eDictType == kMMDictUnknown) {
        m_eDictType = kMMDictInt;
    }
    auto it = m_pIndex->byInt.find(key);
    if (it == m_pIndex->byInt.end()) {
        // A new key is appended. Setting the object a key already holds does nothing, and setting
        // another moves the key last: 1, 2, 3 becomes 2, 3, 1 after a new value for 1.
        setObjectUnSafe(pObject, key);
    } else if (it->second->m_pObject != pObject) {
        MMObject* pTmpObj = it->second->m_pObject;
        pTmpObj->retain();
        removeObjectForElememt(it->second);
        setObjectUnSafe(pObject, key);
        pTmpObj->release();
    }
}

// An absent key is ignored. The key is cut at its first zero byte just as in setObject(), so both
// agree on the entry.
void MMDictionary::removeObjectForKey(const std::string& key)
{
    if (m_eDictType == kMMDictUnknown) return;
    auto it = m_pIndex->byStr.find(keyText(key));
    if (it != m_pIndex->byStr.end()) removeObjectForElememt(it->second);
}

void MMDictionary::removeObjectForKey(intptr_t key)
{
    if (m_eDictType == kMMDictUnknown) return;
    auto it = m_pIndex->byInt.find(key);
    if (it != m_pIndex->byInt.end()) removeObjectForElememt(it->second);
}

// Does not look for an existing entry; callers must have made sure the key is absent.
void MMDictionary::setObjectUnSafe(MMObject* pObject, const std::string& key)
{
    pObject->retain();
    addElement(new MMDictElement(key, pObject));
}

void MMDictionary::setObjectUnSafe(MMObject* pObject, intptr_t key)
{
    pObject->retain();
    addElement(new MMDictElement(key, pObject));
}

void MMDictionary::removeObjectsForKeys(MMArray* pKeyArray)
{
    MMObject* pObj = nullptr;
    // A null array means no passes. The walk is over pKeyArray, so destructors of the removed
    // values must not change that array.
    MMARRAY_FOREACH(pKeyArray, pObj)
    {
        MMString* pStr = dynamic_cast<MMString*>(pObj);
        // Elements that are not MMString are skipped, so this removes string keys only.
        if (pStr) removeObjectForKey(pStr->m_sString);
    }
}

void MMDictionary::removeObjectForElememt(MMDictElement* pElement)
{
    if (pElement == nullptr) return;
    // Unlinked before the release, so a destructor that reaches back here finds a consistent table.
    unlinkElement(pElement);
    // Saved first, because the element is deleted before its object is released.
    MMObject* pObject = pElement->m_pObject;
    delete pElement;
    pObject->release();
}

void MMDictionary::removeAllObjects()
{
    // The head is read afresh on each pass, since a released value's destructor may itself add or
    // remove entries.
    while (m_pElements != nullptr) {
        removeObjectForElememt(m_pElements);
    }
}

// Copies the values as well as the table. Walking the chain and appending through setObject()
// gives the copy the same insertion order, and the caller owns the result.
MMObject* MMDictionary::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    MMAssert(pZone == nullptr || pZone->m_pCopyObject == nullptr, "MMDictionary should not be inherited.");
    MMDictionary* pNewDict = new MMDictionary();

    MMDictElement* pElement = nullptr;
    MMDICT_FOREACH(this, pElement)
    {
        MMObject* pTmpObj = pElement->m_pObject->copy();
        // A class without copy (the boxed values) is shared rather than lost.
        MMObject* pValue = pTmpObj ? pTmpObj : pElement->m_pObject;
        if (pElement->m_bIntKey) {
            pNewDict->setObject(pValue, pElement->m_iKey);
        } else {
            pNewDict->setObject(pValue, pElement->m_sStrKey);
        }
        // The new dictionary has retained the value, so the reference from copy() is dropped; for
        // a shared value pTmpObj is null.
        MM_SAFE_RELEASE(pTmpObj);
    }
    // An emptied dictionary keeps its kind; so does its copy.
    pNewDict->m_eDictType = m_eDictType;
    return pNewDict;
}

void MMDictionary::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

MMDictionary* MMDictionary::create()
{
    MMDictionary* pRet = new MMDictionary();
    pRet->autorelease();
    return pRet;
}

MMDictionary* MMDictionary::createWithDictionary(MMDictionary* srcDict)
{
    // srcDict must not be null.
    MMDictionary* pNewDict = static_cast<MMDictionary*>(srcDict->copy());
    pNewDict->autorelease();
    return pNewDict;
}

// Does not autorelease the result itself; createWithContentsOfFile() is the variant that does.
MMDictionary* MMDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    if (pFileName == nullptr) return nullptr;
    return MMFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(pFileName);
}

MMDictionary* MMDictionary::createWithContentsOfFile(const char* pFileName)
{
    MMDictionary* pRet = createWithContentsOfFileThreadSafe(pFileName);
    // The loader may return null, which is passed on to the caller.
    if (pRet) pRet->autorelease();
    return pRet;
}

}  // namespace marmot
