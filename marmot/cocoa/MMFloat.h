#pragma once
// Boxed float that can live in containers.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMFloat : public MMObject {
public:
    MMFloat(float v) : m_Value(v) {}
    float getValue() const { return m_Value; }

    static MMFloat* create(float v)
    {
        MMFloat* pRet = new MMFloat(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(MMDataVisitor& visitor) override;

private:
    float m_Value;
};

}  // namespace marmot
