/*
 * Hands a boxed double to the visitor overload that takes an MMDouble.
 */
#include "marmot/cocoa/MMDouble.h"

#include "marmot/cocoa/MMDataVisitor.h"

namespace marmot {

void MMDouble::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

}  // namespace marmot
