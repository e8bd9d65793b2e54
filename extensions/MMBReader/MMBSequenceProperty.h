#pragma once
// The keyframes of one property of one node in one sequence, or of a channel.
#include "marmot/cocoa/MMObject.h"

#include <string>

namespace marmot {
class MMArray;

namespace extension {

class MMBSequenceProperty : public MMObject {
public:
    MMBSequenceProperty();
    ~MMBSequenceProperty() override;

    MMBSequenceProperty(const MMBSequenceProperty&) = delete;
    MMBSequenceProperty& operator=(const MMBSequenceProperty&) = delete;

    virtual bool init();

    const char* getName() { return m_name.c_str(); }
    void setName(const char* pName) { m_name = pName ? pName : ""; }
    int getType() { return m_nType; }
    void setType(int nType) { m_nType = nType; }
    MMArray* getKeyframes() { return m_pKeyframes; }

private:
    std::string m_name;
    int m_nType = 0;
    MMArray* m_pKeyframes = nullptr;
};

} // namespace extension
} // namespace marmot
