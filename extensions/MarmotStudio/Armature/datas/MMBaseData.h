#pragma once
// Transform and colour shared by bone records, key frames and sprite skins.

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class MMBaseData : public marmot::MMObject {
public:
    // A record with the defaults, autoreleased.
    static MMBaseData* create();

    MMBaseData();
    ~MMBaseData() override;

    // Hides MMObject::copy(): records are copied field by field, never through copyWithZone.
    virtual void copy(const MMBaseData* node);
    // This record becomes to - from (see the tweens); skews optionally limited to one turn.
    virtual void subtract(MMBaseData* from, MMBaseData* to, bool limit);
    virtual void setColor(const mmColor4B& color);
    virtual mmColor4B getColor();

    float x;
    float y;
    int zOrder;
    // Rotation is carried as the two skews, in radians.
    float skewX;
    float skewY;
    float scaleX;
    float scaleY;
    // Extra whole turns made while tweening towards this record.
    float tweenRotation;
    bool useColorInfo;
    int a;
    int r;
    int g;
    int b;
};

}  // namespace extension
}  // namespace marmot
