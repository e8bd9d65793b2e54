/*
 * Copies an array shallowly, sharing its elements, so a caller can empty the copy and leave the
 * source whole.
 */
#include "Classes/ui/battle/data/FDTool.h"

#include "marmot/cocoa/MMArray.h"

marmot::MMArray* FDTool::createArr(const marmot::MMArray* source)
{
    marmot::MMArray* copy = marmot::MMArray::create();
    if (!source) return copy;
    auto* from = const_cast<marmot::MMArray*>(source);
    for (unsigned int i = 0; i < from->count(); ++i) copy->addObject(from->objectAtIndex(i));
    return copy;
}
