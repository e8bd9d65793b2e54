#pragma once

namespace marmot {

class MMScriptEngine;

// Holds the installed script engine (none in this program).
class MMScriptEngineManager {
public:
    static MMScriptEngineManager* sharedManager();
    // Forgets the manager (the engine is not owned).
    static void purgeSharedManager();

    MMScriptEngine* getScriptEngine() { return m_pScriptEngine; }
    void setScriptEngine(MMScriptEngine* pScriptEngine) { m_pScriptEngine = pScriptEngine; }
    void removeScriptEngine() { m_pScriptEngine = nullptr; }

private:
    MMScriptEngineManager() = default;

    MMScriptEngine* m_pScriptEngine = nullptr;
};

} // namespace marmot
