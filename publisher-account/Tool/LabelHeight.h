#pragma once
// The height a text needs when it wraps at a given width.

#include <string>

class LabelHeight {
public:
    // In the units of `width`; lines without limit.
    static float getLabelHeightByWidth(float width, const std::string& title, const std::string& fontName,
                                       float fontSize);
};
