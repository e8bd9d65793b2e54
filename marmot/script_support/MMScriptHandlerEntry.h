#pragma once
// A handler that a script registered, with a process-unique entry id.
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMScriptHandlerEntry : public MMObject {
public:
    static MMScriptHandlerEntry* create(int nHandler);
    ~MMScriptHandlerEntry() override;

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit MMScriptHandlerEntry(int nHandler);

    int m_nHandler;
    int m_nEntryId;
};

} // namespace marmot
