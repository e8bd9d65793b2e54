#pragma once
// Draws its children only where a stencil node covers the screen (or, when
// inverted, only where it does not), with one bit of the GL stencil buffer per
// nesting level: clipping nodes inside clipping nodes use bits 0, 1, 2, ...
// from the outside in.

#include "marmot/base_nodes/MMNode.h"

namespace marmot {

class MMGLProgram;

class MMClippingNode : public MMNode {
public:
    MMClippingNode();
    ~MMClippingNode() override;

    static MMClippingNode* create();
    static MMClippingNode* create(MMNode* pStencil);

    bool init() override;
    virtual bool init(MMNode* pStencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    MMNode* getStencil() const { return m_pStencil; }
    void setStencil(MMNode* pStencil);
    // Stencil pixels whose alpha is not above this do not count; 1 counts every drawn pixel.
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float fAlphaThreshold) { m_fAlphaThreshold = fAlphaThreshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool bInverted) { m_bInverted = bInverted; }

    // Stencil bits of the GL surface, -1 until the first clipping node reads them.
    static int getStencilBits();
    // Forgets the bits read, so the next clipping node reads them again (a new context).
    static void resetStencilBits();

protected:
    MMNode* m_pStencil;
    float m_fAlphaThreshold;
    bool m_bInverted;
};

// Gives `program` to `node` and every descendant.
void setProgram(MMNode* node, MMGLProgram* program);

} // namespace marmot
