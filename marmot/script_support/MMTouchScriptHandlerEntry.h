/*
 * Adds the touch settings to a script handler entry. They are fixed at construction and only
 * readable afterwards, so changing one means creating a new entry.
 */
#pragma once
// A script's touch registration: multi-touch flag, priority and swallowing.
#include "marmot/script_support/MMScriptHandlerEntry.h"

namespace marmot {

class MMTouchScriptHandlerEntry : public MMScriptHandlerEntry {
public:
    static MMTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority,
                                             bool bSwallowsTouches);
    ~MMTouchScriptHandlerEntry() override;

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    // Private, so instances come from create(), which puts them in the autorelease pool.
    MMTouchScriptHandlerEntry(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

} // namespace marmot
