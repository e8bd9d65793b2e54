/*
 * Hands a boxed int to the visitor overload that takes an MMInteger.
 */
#include "marmot/cocoa/MMInteger.h"

#include "marmot/cocoa/MMDataVisitor.h"

namespace marmot {

void MMInteger::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

}  // namespace marmot
