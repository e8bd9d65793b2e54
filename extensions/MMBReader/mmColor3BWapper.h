#pragma once
// A colour in an object box (the class name is a contract of the layout code).
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class mmColor3BWapper : public MMObject {
public:
    static mmColor3BWapper* create(const mmColor3B& color);
    const mmColor3B& getColor() const { return color; }

private:
    mmColor3B color = {0, 0, 0};
};

} // namespace extension
} // namespace marmot
