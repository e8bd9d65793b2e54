/*
 * Squares a scalar and scales degrees to radians in single precision.
 */
#include "marmot/math/kmUtility.h"

extern "C" {

kmScalar kmSQR(kmScalar s)
{
    return s * s;
}

kmScalar kmDegreesToRadians(kmScalar degrees)
{
    return degrees * 0.017453f;
}

}
