#pragma once
// Boxed int that can live in containers.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMInteger : public MMObject {
public:
    MMInteger(int v) : m_Value(v) {}
    int getValue() const { return m_Value; }

    static MMInteger* create(int v)
    {
        MMInteger* pRet = new MMInteger(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(MMDataVisitor& visitor) override;

private:
    int m_Value;
};

}  // namespace marmot
