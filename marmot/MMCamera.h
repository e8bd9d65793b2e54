#pragma once
// A node's camera: a look-at matrix multiplied onto the model-view stack.
// Nothing changes the defaults in this system, so it multiplies by the identity.

#include "marmot/cocoa/MMObject.h"
#include "marmot/math/kmMat4.h"

namespace marmot {

class MMCamera : public MMObject {
public:
    MMCamera();
    ~MMCamera() override;

    void init();

    // Rebuilds the look-at matrix when dirty, then multiplies it onto the
    // current GL matrix stack.
    void locate();

    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);
    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ) const;
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ) const;
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ) const;

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool bValue) { m_bDirty = bValue; }

private:
    float m_fEyeX;
    float m_fEyeY;
    float m_fEyeZ;
    float m_fCenterX;
    float m_fCenterY;
    float m_fCenterZ;
    float m_fUpX;
    float m_fUpY;
    float m_fUpZ;
    bool m_bDirty;
    kmMat4 m_lookupMatrix;
};

}  // namespace marmot
