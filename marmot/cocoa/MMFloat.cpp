/*
 * Hands a boxed float to the visitor overload that takes an MMFloat.
 */
#include "marmot/cocoa/MMFloat.h"

#include "marmot/cocoa/MMDataVisitor.h"

namespace marmot {

void MMFloat::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

}  // namespace marmot
