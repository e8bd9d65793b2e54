#pragma once
// One skin image: its size, pivot (the anchor of a skin showing it) and contours.

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
namespace extension {

class MMContourData;

class MMTextureData : public marmot::MMObject {
public:
    // Initialised, autoreleased.
    static MMTextureData* create();

    MMTextureData();
    ~MMTextureData() override;

    virtual bool init();
    void addContourData(MMContourData* contourData);
    // The contour at a list position; null outside the list.
    MMContourData* getContourData(int index);

    float height;
    float width;
    // Fractions of the size.
    float pivotX;
    float pivotY;
    // The image name without extension.
    std::string name;
    // MMContourData, in order.
    marmot::MMArray* contourDataList;
};

}  // namespace extension
}  // namespace marmot
