/*
 * Routes a boxed bool to the visitor's MMBool overload.
 */
#include "marmot/cocoa/MMBool.h"

#include "marmot/cocoa/MMDataVisitor.h"

namespace marmot {

void MMBool::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

}  // namespace marmot
