/*
 * Measures wrapped text by building a temporary label of the given width with height 0 and reading
 * back its content height; without a label the result is 0.
 */
#include "publisher-account/Tool/LabelHeight.h"

#include "marmot/label_nodes/MMLabelTTF.h"

using namespace marmot;

float LabelHeight::getLabelHeightByWidth(float width, const std::string& title, const std::string& fontName,
                                         float fontSize)
{
    MMLabelTTF* label =
        MMLabelTTF::create(title.c_str(), fontName.c_str(), fontSize, MMSize(width, 0), kMMTextAlignmentLeft);
    return label ? label->getContentSize().height : 0;
}
