#include "marmot/misc_nodes/MMClippingNode.h"

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"

namespace marmot {

static GLint g_sStencilBits = -1;

void setProgram(MMNode* n, MMGLProgram* p)
{
    if (!n) return;
    n->setShaderProgram(p);
    MMArray* children = n->getChildren();
    if (!children) return;
    MMObject* pObj = nullptr;
    MMARRAY_FOREACH(children, pObj)
    {
        setProgram(static_cast<MMNode*>(pObj), p);
    }
}

MMClippingNode::MMClippingNode() : m_pStencil(nullptr), m_fAlphaThreshold(0.0f), m_bInverted(false) {}

MMClippingNode::~MMClippingNode() { MM_SAFE_RELEASE(m_pStencil); }

MMClippingNode* MMClippingNode::create()
{
    MMClippingNode* node = new MMClippingNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

MMClippingNode* MMClippingNode::create(MMNode* pStencil)
{
    MMClippingNode* node = new MMClippingNode();
    if (node->init(pStencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool MMClippingNode::init() { return init(nullptr); }

bool MMClippingNode::init(MMNode* pStencil)
{
    setStencil(pStencil);
    m_fAlphaThreshold = 1;
    m_bInverted = false;
    if (g_sStencilBits < 0) glGetIntegerv(GL_STENCIL_BITS, &g_sStencilBits);
    return true;
}

int MMClippingNode::getStencilBits() { return g_sStencilBits; }
void MMClippingNode::resetStencilBits() { g_sStencilBits = -1; }

void MMClippingNode::setStencil(MMNode* pStencil)
{
    if (m_pStencil == pStencil) return;
    MM_SAFE_RETAIN(pStencil);
    MM_SAFE_RELEASE(m_pStencil);
    m_pStencil = pStencil;
}

// The stencil is not a child: it gets the stage events here, when there is one.
void MMClippingNode::onEnter()
{
    MMNode::onEnter();
    if (m_pStencil) m_pStencil->onEnter();
}

void MMClippingNode::onEnterTransitionDidFinish()
{
    MMNode::onEnterTransitionDidFinish();
    if (m_pStencil) m_pStencil->onEnterTransitionDidFinish();
}

void MMClippingNode::onExitTransitionDidStart()
{
    if (m_pStencil) m_pStencil->onExitTransitionDidStart();
    MMNode::onExitTransitionDidStart();
}

void MMClippingNode::onExit()
{
    if (m_pStencil) m_pStencil->onExit();
    MMNode::onExit();
}

void MMClippingNode::visit()
{
    if (!m_bVisible) return;
    if (g_sStencilBits < 1) {
        MMNode::visit();
        return;
    }
    if (!m_pStencil || !m_pStencil->isVisible()) {
        if (m_bInverted) MMNode::visit();
        return;
    }

    static GLint layer = -1;

    // Every bit is held by an enclosing clipping node: draw unclipped.
    if (layer + 1 == g_sStencilBits) {
        MMNode::visit();
        return;
    }

    layer++;
    GLint mask_layer = 0x1 << layer;
    GLint mask_layer_l = mask_layer - 1;
    GLint mask_layer_le = mask_layer | mask_layer_l;

    GLboolean currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint currentStencilWriteMask = ~0;
    GLint currentStencilFunc = GL_ALWAYS;
    GLint currentStencilRef = 0;
    GLint currentStencilValueMask = ~0;
    GLint currentStencilFail = GL_KEEP;
    GLint currentStencilPassDepthFail = GL_KEEP;
    GLint currentStencilPassDepthPass = GL_KEEP;
    GLboolean currentDepthWriteMask = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &currentStencilWriteMask);
    glGetIntegerv(GL_STENCIL_FUNC, &currentStencilFunc);
    glGetIntegerv(GL_STENCIL_REF, &currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &currentStencilValueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &currentStencilFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &currentStencilPassDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &currentStencilPassDepthPass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &currentDepthWriteMask);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(mask_layer);
    glDepthMask(GL_FALSE);

    // Clear this layer's bit over the whole window (set it when inverted). The
    // rectangle is drawn in clip space so that it covers the window wherever
    // this node sits in the tree.
    glStencilFunc(GL_NEVER, mask_layer, mask_layer);
    glStencilOp(!m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    mmDrawSolidRect(MMPointMake(-1, -1), MMPointMake(1, 1), mmc4f(1, 1, 1, 1));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();

    // Mark the stencil's pixels (clear them when inverted).
    glStencilFunc(GL_NEVER, mask_layer, mask_layer);
    glStencilOp(!m_bInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);

    if (m_fAlphaThreshold < 1) {
        MMGLProgram* program =
            MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColorAlphaTest);
        if (program) {
            GLint alphaValueLocation = program->getUniformLocationForName(kMMUniformAlphaTestValue);
            program->use();
            program->setUniformLocationWith1f(alphaValueLocation, m_fAlphaThreshold);
            setProgram(m_pStencil, program);
        }
    }

    kmGLPushMatrix();
    transform();
    m_pStencil->visit();
    kmGLPopMatrix();

    glDepthMask(currentDepthWriteMask);

    // The content passes where this bit and every enclosing node's bit are set.
    glStencilFunc(GL_EQUAL, mask_layer_le, mask_layer_le);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    MMNode::visit();

    glStencilFunc(currentStencilFunc, currentStencilRef, currentStencilValueMask);
    glStencilOp(currentStencilFail, currentStencilPassDepthFail, currentStencilPassDepthPass);
    glStencilMask(currentStencilWriteMask);
    if (!currentStencilEnabled) glDisable(GL_STENCIL_TEST);

    layer--;
}

} // namespace marmot
