#pragma once
// Conversions between the armature transform record and affine matrices.
// Works in static scratch values: main thread only, not re-entrant.

#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {

class MMBaseData;

class MMTransformHelp {
public:
    // Position, scales and the two skews (rotation) as a matrix.
    static void nodeToMatrix(const MMBaseData& node, marmot::MMAffineTransform& matrix);
    // Decomposes a matrix into position, scales and skews; other fields untouched.
    static void matrixToNode(const marmot::MMAffineTransform& matrix, MMBaseData& node);
    // Re-expresses a world pose relative to its parent's pose.
    static void transformFromParent(MMBaseData& node, const MMBaseData& parentNode);
    // Position, skews and scales added / subtracted; z-order, tween rotation and colour untouched.
    static void nodeConcat(MMBaseData& target, const MMBaseData& source);
    static void nodeSub(MMBaseData& target, const MMBaseData& source);

    static marmot::MMAffineTransform helpMatrix1;
    static marmot::MMAffineTransform helpMatrix2;
    static marmot::MMPoint helpPoint1;
    static marmot::MMPoint helpPoint2;
};

}  // namespace extension
}  // namespace marmot
