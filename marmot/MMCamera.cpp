/*
 * Stores eye, center and up vectors and turns them into a look-at matrix lazily. Setters only
 * record values and raise the dirty flag; locate() does the rebuild, so several changes cost one
 * recomputation.
 */
#include "marmot/MMCamera.h"

#include <cfloat>

#include "marmot/math/kmGLMatrix.h"
#include "marmot/math/kmVec3.h"

namespace marmot {

MMCamera::MMCamera()
{
    init();
}

MMCamera::~MMCamera() = default;

void MMCamera::init()
{
    m_fEyeX = m_fEyeY = 0.0f;
    // Kept off zero so eye and center differ; coincident points would give no view direction to
    // normalise.
    m_fEyeZ = FLT_EPSILON;
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    // Clean from the start because the identity below already stands in for these defaults.
    m_bDirty = false;
    kmMat4Identity(&m_lookupMatrix);
}

void MMCamera::locate()
{
    if (m_bDirty) {
        kmVec3 eye;
        kmVec3 center;
        kmVec3 up;
        kmVec3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        kmVec3Fill(&center, m_fCenterX, m_fCenterY, m_fCenterZ);
        kmVec3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        kmMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    // Runs even when clean, since the cached matrix must be applied to whatever matrix is current
    // on each call.
    kmGLMultMatrix(&m_lookupMatrix);
}

void MMCamera::setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ)
{
    m_fEyeX = fEyeX;
    m_fEyeY = fEyeY;
    m_fEyeZ = fEyeZ;
    m_bDirty = true;
}

void MMCamera::setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ)
{
    m_fCenterX = fCenterX;
    m_fCenterY = fCenterY;
    m_fCenterZ = fCenterZ;
    m_bDirty = true;
}

void MMCamera::setUpXYZ(float fUpX, float fUpY, float fUpZ)
{
    m_fUpX = fUpX;
    m_fUpY = fUpY;
    m_fUpZ = fUpZ;
    m_bDirty = true;
}

// All three pointers must be non-null.
void MMCamera::getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ) const
{
    *pEyeX = m_fEyeX;
    *pEyeY = m_fEyeY;
    *pEyeZ = m_fEyeZ;
}

void MMCamera::getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ) const
{
    *pCenterX = m_fCenterX;
    *pCenterY = m_fCenterY;
    *pCenterZ = m_fCenterZ;
}

void MMCamera::getUpXYZ(float* pUpX, float* pUpY, float* pUpZ) const
{
    *pUpX = m_fUpX;
    *pUpY = m_fUpY;
    *pUpZ = m_fUpZ;
}

}  // namespace marmot
