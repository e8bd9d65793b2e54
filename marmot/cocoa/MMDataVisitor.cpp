/*
 * Supplies the default visit() bodies, which all pass the value to visitObject(), the one method a
 * concrete visitor must write. A visitor overrides just the overloads it needs.
 */
#include "marmot/cocoa/MMDataVisitor.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMDouble.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMSet.h"
#include "marmot/cocoa/MMString.h"

namespace marmot {

// By default every type is visited as a plain object.
void MMDataVisitor::visit(const MMBool* value) { visitObject(value); }
void MMDataVisitor::visit(const MMInteger* value) { visitObject(value); }
void MMDataVisitor::visit(const MMFloat* value) { visitObject(value); }
void MMDataVisitor::visit(const MMDouble* value) { visitObject(value); }
void MMDataVisitor::visit(const MMString* value) { visitObject(value); }
// The defaults for containers do not descend into the elements; a visitor that wants them must
// override these and walk the container itself.
void MMDataVisitor::visit(const MMArray* value) { visitObject(value); }
void MMDataVisitor::visit(const MMDictionary* value) { visitObject(value); }
void MMDataVisitor::visit(const MMSet* value) { visitObject(value); }

}  // namespace marmot
