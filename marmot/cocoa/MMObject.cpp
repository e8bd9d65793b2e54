#include "marmot/cocoa/MMObject.h"

#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMDataVisitor.h"
#include "marmot/script_support/MMScriptEngine.h"
#include "marmot/script_support/MMScriptEngineManager.h"

#include <atomic>

namespace marmot {

namespace {
// Process-wide, never reused; incremented before use so the first id is 1.
// Atomic: the socket reader thread makes its messages too.
std::atomic<unsigned int> uObjectCount{0};
// Registries that watch destructions (notification centre, input dispatchers).
const int kMaxDestructionHooks = 8;
MMDestructionHook s_destructionHooks[kMaxDestructionHooks] = {};
int s_destructionHookCount = 0;
}  // namespace

void MMObject::setDestructionHook(MMDestructionHook hook)
{
    if (hook == nullptr) return;
    for (int i = 0; i < s_destructionHookCount; ++i) {
        if (s_destructionHooks[i] == hook) return;
    }
    MMAssert(s_destructionHookCount < kMaxDestructionHooks, "too many destruction hooks");
    s_destructionHooks[s_destructionHookCount++] = hook;
}

void MMObject::removeDestructionHook(MMDestructionHook hook)
{
    for (int i = 0; i < s_destructionHookCount; ++i) {
        if (s_destructionHooks[i] == hook) {
            for (int j = i + 1; j < s_destructionHookCount; ++j) s_destructionHooks[j - 1] = s_destructionHooks[j];
            --s_destructionHookCount;
            return;
        }
    }
}

MMZone::MMZone(MMObject* pObject) : m_pCopyObject(pObject) {}

MMObject* MMCopying::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    return nullptr;
}

MMObject::MMObject() : m_uID(++uObjectCount), m_nScriptID(0), m_uReference(1), m_uAutoReleaseCount(0) {}

MMObject::~MMObject()
{
    if (m_bDestructionWatched) {
        for (int i = 0; i < s_destructionHookCount; ++i) s_destructionHooks[i](this);
    }
    // Leaving early: take our entries out of the pool so the drain never touches us.
    if (m_uAutoReleaseCount > 0) {
        MMPoolManager::sharedPoolManager()->removeObject(this);
    }
    // A script engine holding a handle on us (or one that tracks every object) hears of it.
    MMScriptEngine* pEngine = MMScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine != nullptr && (m_nScriptID != 0 || pEngine->getScriptType() == kScriptTypeJavascript)) {
        pEngine->removeScriptObjectByMMObject(this);
    }
}

MMObject* MMObject::copy() { return copyWithZone(nullptr); }

void MMObject::release()
{
    // Releasing a dead object would corrupt memory; stop with a message instead.
    MMAssert(m_uReference > 0, "reference count should be greater than 0");
    --m_uReference;
    if (m_uReference == 0) {
        delete this;
    }
}

void MMObject::retain()
{
    MMAssert(m_uReference > 0, "reference count should be greater than 0");
    ++m_uReference;
}

MMObject* MMObject::autorelease()
{
    MMPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

bool MMObject::isSingleReference() const { return m_uReference == 1; }

unsigned int MMObject::retainCount() const { return m_uReference; }

bool MMObject::isEqual(const MMObject* pObject) { return this == pObject; }

void MMObject::acceptVisitor(MMDataVisitor& visitor) { visitor.visitObject(this); }

}  // namespace marmot
