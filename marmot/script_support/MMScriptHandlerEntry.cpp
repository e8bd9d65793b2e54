/*
 * Ties a script handler's lifetime to an autoreleased object: when the entry dies, its destructor
 * asks the installed engine to drop the handler.
 */
#include "marmot/script_support/MMScriptHandlerEntry.h"

#include "marmot/script_support/MMScriptEngine.h"
#include "marmot/script_support/MMScriptEngineManager.h"

namespace marmot {

namespace {
// Pre-incremented for each entry, so the first id is 1.
int newEntryId = 0;
}

MMScriptHandlerEntry* MMScriptHandlerEntry::create(int nHandler)
{
    MMScriptHandlerEntry* entry = new MMScriptHandlerEntry(nHandler);
    entry->autorelease();
    return entry;
}

MMScriptHandlerEntry::MMScriptHandlerEntry(int nHandler)
    : m_nHandler(nHandler)
    , m_nEntryId(++newEntryId)
{
}

MMScriptHandlerEntry::~MMScriptHandlerEntry()
{
    // Handler 0 means nothing to remove; without an installed engine the removal is skipped.
    if (m_nHandler != 0) {
        if (MMScriptEngine* engine = MMScriptEngineManager::sharedManager()->getScriptEngine())
            engine->removeScriptHandler(m_nHandler);
        m_nHandler = 0;
    }
}

} // namespace marmot
