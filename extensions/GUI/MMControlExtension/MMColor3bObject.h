#pragma once
// A colour boxed as an object, so per-state colours can live in a dictionary.
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class MMColor3bObject : public MMObject {
public:
    explicit MMColor3bObject(const mmColor3B& s_value) : value(s_value) {}

    static MMColor3bObject* create(const mmColor3B& s_value)
    {
        MMColor3bObject* pRet = new MMColor3bObject(s_value);
        pRet->autorelease();
        return pRet;
    }

    mmColor3B value;
};

} // namespace extension
} // namespace marmot
