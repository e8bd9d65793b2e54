/*
 * Builds autoreleased touch registrations on top of the plain handler entry, and hands the handler
 * back to the script engine on destruction. The base constructor stores the handler and assigns
 * the entry id.
 */
#include "marmot/script_support/MMTouchScriptHandlerEntry.h"

#include "marmot/script_support/MMScriptEngine.h"
#include "marmot/script_support/MMScriptEngineManager.h"

namespace marmot {

MMTouchScriptHandlerEntry* MMTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches)
{
    MMTouchScriptHandlerEntry* entry =
        new MMTouchScriptHandlerEntry(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    entry->autorelease();
    return entry;
}

MMTouchScriptHandlerEntry::MMTouchScriptHandlerEntry(int nHandler, bool bIsMultiTouches, int nPriority,
                                                     bool bSwallowsTouches)
    : MMScriptHandlerEntry(nHandler)
    , m_bIsMultiTouches(bIsMultiTouches)
    , m_nPriority(nPriority)
    , m_bSwallowsTouches(bSwallowsTouches)
{
}

MMTouchScriptHandlerEntry::~MMTouchScriptHandlerEntry()
{
    if (m_nHandler != 0) {
        if (MMScriptEngine* engine = MMScriptEngineManager::sharedManager()->getScriptEngine())
            engine->removeScriptHandler(m_nHandler);
        // The base destructor runs next and tests the same field; zeroing it here keeps the
        // handler from being removed a second time.
        m_nHandler = 0;
    }
}

} // namespace marmot
