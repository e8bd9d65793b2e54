#pragma once
// Boxed double that can live in containers.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMDouble : public MMObject {
public:
    MMDouble(double v) : m_Value(v) {}
    double getValue() const { return m_Value; }

    static MMDouble* create(double v)
    {
        MMDouble* pRet = new MMDouble(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(MMDataVisitor& visitor) override;

private:
    double m_Value;
};

}  // namespace marmot
