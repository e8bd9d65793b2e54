#pragma once

#include <string>

// Mix-in of the records that have a quality grade ("0" lowest to "6").
class QualityAble {
public:
    std::string quality;

    // The grade word of a quality text, by its first character ("0" Ding to
    // "6" Leader in the key-to-text table); "" for any other first character.
    // Reads only its argument.
    std::string getQualityIntro(const std::string& quality) const;
};
