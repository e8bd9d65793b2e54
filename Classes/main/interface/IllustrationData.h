#pragma once

#include <string>

// Mix-in of the records that have a place in the collection book.
class IllustrationData {
public:
    std::string gallaryIndex;
};
