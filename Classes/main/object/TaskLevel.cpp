/*
 * Compares the id as a number: "50900" gives false, "50901" true, empty text false.
 */
#include "Classes/main/object/TaskLevel.h"

#include <cstdlib>

bool TaskLevel::isExplore() const
{
    return std::atol(id.c_str()) > 50900;
}
