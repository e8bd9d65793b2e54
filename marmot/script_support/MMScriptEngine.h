#pragma once
// What the engine would call on an installed script engine. None is installed
// in this program, so only the guards around these calls ever run.

namespace marmot {

class MMObject;

enum mmScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua,
    kScriptTypeJavascript,
};

class MMScriptEngine {
public:
    virtual ~MMScriptEngine() = default;

    virtual mmScriptType getScriptType() { return kScriptTypeNone; }
    // An object with a script handle is being destroyed.
    virtual void removeScriptObjectByMMObject(MMObject* pObj) = 0;
    // A registered handler id is no longer used.
    virtual void removeScriptHandler(int nHandler) = 0;
};

} // namespace marmot
