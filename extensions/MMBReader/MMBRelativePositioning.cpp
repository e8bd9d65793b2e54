/*
 * Converts positions and scales as a layout writes them into the values a node takes. Percent
 * positions pass through wholePercentOf one axis at a time, while the scaled units multiply by
 * MMBReader::getResolutionScale.
 */
#include "extensions/MMBReader/MMBRelativePositioning.h"

#include "extensions/MMBReader/MMBReader.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

bool wholePercentOf(float container, float percent, float* pOut)
{
    // With a container of 320, 33 percent is 105.6 and ends as 105, and -33 percent ends as -105.
    // The range test must stay ahead of the cast, because converting a float that does not fit an
    // int is undefined.
    const float v = container * percent / 100.0f;
    // The int range, written so that NaN fails too.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) {
        *pOut = 0.0f;
        return false;
    }
    *pOut = static_cast<float>(static_cast<int>(v));
    return true;
}

MMPoint getAbsolutePosition(const MMPoint& pt, int nType, const MMSize& containerSize, const char* pPropName,
                            bool* pInRange)
{
    (void)pPropName;
    const float w = containerSize.width;
    const float h = containerSize.height;
    switch (nType) {
    case 0:
        return pt;
    case 1:
        return MMPoint(pt.x, h - pt.y);
    case 2:
        return MMPoint(w - pt.x, h - pt.y);
    case 3:
        return MMPoint(w - pt.x, pt.y);
    case 4: {
        MMPoint ret;
        const bool xInRange = wholePercentOf(w, pt.x, &ret.x);
        const bool yInRange = wholePercentOf(h, pt.y, &ret.y);
        // The flag is cleared here but never set to true, so the caller initialises it and may
        // share one flag between several calls.
        if (!(xInRange && yInRange) && pInRange) *pInRange = false;
        return ret;
    }
    case 5: {
        const float s = MMBReader::getResolutionScale();
        return MMPoint(pt.x * s, pt.y * s);
    }
    default:
        return MMPoint(0, 0);
    }
}

void setRelativeScale(MMNode* pNode, float fScaleX, float fScaleY, int nType, const char* pPropName)
{
    (void)pPropName;
    if (!pNode) return;
    if (nType == 1) {
        fScaleX *= MMBReader::getResolutionScale();
        fScaleY *= MMBReader::getResolutionScale();
    }
    pNode->setScaleX(fScaleX);
    pNode->setScaleY(fScaleY);
}

} // namespace extension
} // namespace marmot
