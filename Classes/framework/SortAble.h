#pragma once

#include <string>

// Mix-in of the model records that lists sort by a number held as text:
// sortValue is the record's battle power; sortValue2 is not filled by the
// records. It sits below the game's model because Maths::sort reads it.
class SortAble {
public:
    std::string sortValue;
    std::string sortValue2;
};
