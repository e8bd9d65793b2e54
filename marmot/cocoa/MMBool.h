#pragma once
// Boxed bool that can live in containers.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMBool : public MMObject {
public:
    MMBool(bool v) : m_Value(v) {}
    bool getValue() const { return m_Value; }

    static MMBool* create(bool v)
    {
        MMBool* pRet = new MMBool(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(MMDataVisitor& visitor) override;

private:
    bool m_Value;
};

}  // namespace marmot
