/*
 * Does the arithmetic on pose records: copy takes over the fields of one record, and subtract
 * turns a record into the step between two others. A new record is neutral, with unit scale, no
 * skew and opaque white.
 */
#include "extensions/MarmotStudio/Armature/datas/MMBaseData.h"

namespace marmot {
namespace extension {

namespace {
const double kPi = 3.141592653589793;
const float kTwoPi = 6.2831855f;
}  // namespace

MMBaseData* MMBaseData::create()
{
    MMBaseData* data = new MMBaseData();
    data->autorelease();
    return data;
}

MMBaseData::MMBaseData()
    : x(0.0f),
      y(0.0f),
      zOrder(0),
      skewX(0.0f),
      skewY(0.0f),
      scaleX(1.0f),
      scaleY(1.0f),
      tweenRotation(0.0f),
      useColorInfo(false),
      a(255),
      r(255),
      g(255),
      b(255)
{
}

MMBaseData::~MMBaseData() = default;

void MMBaseData::copy(const MMBaseData* node)
{
    if (!node) return;
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    skewX = node->skewX;
    skewY = node->skewY;
    tweenRotation = node->tweenRotation;
    useColorInfo = node->useColorInfo;
    r = node->r;
    g = node->g;
    b = node->b;
    a = node->a;
}

// Leaves zOrder and this record's own tweenRotation as they were.
void MMBaseData::subtract(MMBaseData* from, MMBaseData* to, bool limit)
{
    if (!from || !to) return;
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;

    // This record's own flag counts too, so a reused record that once carried colour goes on
    // computing colour steps.
    if (useColorInfo || from->useColorInfo || to->useColorInfo) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        useColorInfo = true;
    } else {
        a = r = g = b = 0;
        useColorInfo = false;
    }

    // Picks the shorter way round: from 3.0 to -3.0 the step is -6.0, which becomes about 0.283.
    if (limit) {
        // One step only: the exporter never stores more than a turn between frames.
        if (skewX > kPi) skewX -= kTwoPi;
        if (skewX < -kPi) skewX += kTwoPi;
        if (skewY > kPi) skewY -= kTwoPi;
        if (skewY < -kPi) skewY += kTwoPi;
    }

    // Must follow the limiting, which would otherwise take a turn off again. A value of 1 adds
    // about 6.283 to skewX and takes as much from skewY.
    if (to->tweenRotation != 0.0f) {
        skewX = static_cast<float>(skewX + to->tweenRotation * kPi * 2.0);
        skewY = static_cast<float>(skewY - to->tweenRotation * kPi * 2.0);
    }
}

void MMBaseData::setColor(const mmColor4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

mmColor4B MMBaseData::getColor()
{
    return mmc4(static_cast<uint8_t>(r & 0xff), static_cast<uint8_t>(g & 0xff), static_cast<uint8_t>(b & 0xff),
                static_cast<uint8_t>(a & 0xff));
}

}  // namespace extension
}  // namespace marmot
