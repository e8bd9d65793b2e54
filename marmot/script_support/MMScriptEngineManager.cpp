/*
 * Keeps one manager for the process, created on first use; after a purge deletes it, the next
 * sharedManager() call builds another with no engine installed.
 */
#include "marmot/script_support/MMScriptEngineManager.h"

namespace marmot {

namespace {
MMScriptEngineManager* s_pSharedScriptEngineManager = nullptr;
}

MMScriptEngineManager* MMScriptEngineManager::sharedManager()
{
    if (!s_pSharedScriptEngineManager)
        s_pSharedScriptEngineManager = new MMScriptEngineManager();
    return s_pSharedScriptEngineManager;
}

void MMScriptEngineManager::purgeSharedManager()
{
    delete s_pSharedScriptEngineManager;
    s_pSharedScriptEngineManager = nullptr;
}

} // namespace marmot
