/*
 * Converts poses between position, skew and scale on one side and affine matrices on the other, in
 * order to express a world pose relative to a parent. transformFromParent builds both matrices,
 * multiplies by the parent's inverse and reads the result back into the node. nodeConcat and
 * nodeSub use no matrices and work field by field.
 */
#include "extensions/MarmotStudio/Armature/utils/MMTransformHelp.h"

#include <cmath>

#include "extensions/MarmotStudio/Armature/datas/MMBaseData.h"

namespace marmot {
namespace extension {

// Scratch values shared by all calls and overwritten each time, so two conversions must not run at
// once.
MMAffineTransform MMTransformHelp::helpMatrix1;
MMAffineTransform MMTransformHelp::helpMatrix2;
MMPoint MMTransformHelp::helpPoint1;
MMPoint MMTransformHelp::helpPoint2;

void MMTransformHelp::nodeToMatrix(const MMBaseData& node, MMAffineTransform& matrix)
{
    if (node.skewX == -node.skewY) {
        // A pure rotation: one sine and cosine serve both axes.
        const float sine = std::sin(node.skewX);
        const float cosine = std::cos(node.skewX);
        matrix.a = static_cast<float>(static_cast<double>(node.scaleX) * cosine);
        matrix.b = static_cast<float>(static_cast<double>(node.scaleX) * -sine);
        matrix.c = static_cast<float>(static_cast<double>(node.scaleY) * sine);
        matrix.d = static_cast<float>(static_cast<double>(node.scaleY) * cosine);
    } else {
        matrix.a = node.scaleX * std::cos(node.skewY);
        matrix.b = node.scaleX * std::sin(node.skewY);
        matrix.c = node.scaleY * std::sin(node.skewX);
        matrix.d = node.scaleY * std::cos(node.skewX);
    }
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void MMTransformHelp::matrixToNode(const MMAffineTransform& matrix, MMBaseData& node)
{
    helpPoint1 = MMPointApplyAffineTransform(MMPoint(0, 1), matrix);
    helpPoint1.x -= matrix.tx;
    helpPoint1.y -= matrix.ty;
    helpPoint2 = MMPointApplyAffineTransform(MMPoint(1, 0), matrix);
    helpPoint2.x -= matrix.tx;
    helpPoint2.y -= matrix.ty;

    // (0, 1) maps to the direction (sin skewX, cos skewX), whose angle is pi/2 - skewX; this
    // solves for skewX.
    node.skewX = -(std::atan2(helpPoint1.y, helpPoint1.x) - 1.5707964f);
    node.skewY = std::atan2(helpPoint2.y, helpPoint2.x);
    // A length is never negative, so a scaleX of -1 without skew comes back as 1 with skewY turned
    // by half a turn.
    node.scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
    node.scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void MMTransformHelp::transformFromParent(MMBaseData& node, const MMBaseData& parentNode)
{
    nodeToMatrix(node, helpMatrix1);
    nodeToMatrix(parentNode, helpMatrix2);
    // With an unrotated, unscaled parent at x 10, a child at x 15 ends up at x 5.
    helpMatrix2 = MMAffineTransformInvert(helpMatrix2);
    helpMatrix1 = MMAffineTransformConcat(helpMatrix1, helpMatrix2);
    matrixToNode(helpMatrix1, node);
}

void MMTransformHelp::nodeConcat(MMBaseData& target, const MMBaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    // Scales are added too, so source acts as a difference between poses, such as nodeSub yields.
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void MMTransformHelp::nodeSub(MMBaseData& target, const MMBaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

}  // namespace extension
}  // namespace marmot
