/*
 * Copies a colour into an autoreleased object, which a caller must retain to keep.
 */
#include "extensions/MMBReader/mmColor3BWapper.h"

namespace marmot {
namespace extension {

mmColor3BWapper* mmColor3BWapper::create(const mmColor3B& color)
{
    mmColor3BWapper* ret = new mmColor3BWapper();
    ret->color = color;
    ret->autorelease();
    return ret;
}

} // namespace extension
} // namespace marmot
