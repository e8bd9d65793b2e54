#pragma once
// One collision polygon drawn over a skin image.

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
class MMPoint;
namespace extension {

class MMContourData : public marmot::MMObject {
public:
    // Initialised, autoreleased.
    static MMContourData* create();

    MMContourData();
    ~MMContourData() override;

    virtual bool init();
    // Appends a new MMContourVertex2 made from the point.
    virtual void addVertex(const marmot::MMPoint& vertex);

    // MMContourVertex2, in order.
    marmot::MMArray* vertexList;
};

}  // namespace extension
}  // namespace marmot
