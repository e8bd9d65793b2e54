/*
 * Draws a node tree through a mask made by a separate stencil node. The stencil is retained but is
 * not a child, so this node forwards its stage events and applies its own transform when drawing
 * it. visit() settles the cases that need no mask, then gives MMStencilClipping one callback for
 * the stencil and one for the content. The stencil bit count is read once and shared by the
 * clipping nodes.
 */
#include "marmot/misc_nodes/MMClippingNode.h"

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/misc_nodes/MMStencilClipping.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"

namespace marmot {

// -1 means not read yet. visit() treats that like a surface without stencil bits and draws
// unclipped.
static GLint g_sStencilBits = -1;

// Recurses through the children and skips a null node or a missing child list.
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
    // At 1 the alpha test in visit() is off, so the stencil keeps its own shaders.
    m_fAlphaThreshold = 1;
    m_bInverted = false;
    // The query needs a current GL context, so the first clipping node must be initialised after
    // the context exists.
    if (g_sStencilBits < 0) glGetIntegerv(GL_STENCIL_BITS, &g_sStencilBits);
    return true;
}

int MMClippingNode::getStencilBits() { return g_sStencilBits; }
void MMClippingNode::resetStencilBits() { g_sStencilBits = -1; }

void MMClippingNode::setStencil(MMNode* pStencil)
{
    if (m_pStencil == pStencil) return;
    // The new stencil is retained before the old one is released, in case releasing the old one
    // would drop the last hold on the new one.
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
    // On the way out the stencil goes before the node, the reverse of the order on entering.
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
        // An absent or hidden stencil covers nothing: inverted, that leaves the whole content
        // visible; otherwise nothing is drawn.
        if (m_bInverted) MMNode::visit();
        return;
    }

    bool clipped = MMStencilClipping::visit(
        g_sStencilBits, m_bInverted,
        [this]() {
            if (m_fAlphaThreshold < 1) {
                MMGLProgram* program =
                    MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColorAlphaTest);
                if (program) {
                    GLint alphaValueLocation = program->getUniformLocationForName(kMMUniformAlphaTestValue);
                    // A uniform is written to the program in use, so the program is bound before
                    // the threshold is set.
                    program->use();
                    program->setUniformLocationWith1f(alphaValueLocation, m_fAlphaThreshold);
                    // Applied on each visit, so nodes added to the stencil since the last one get
                    // the program too.
                    setProgram(m_pStencil, program);
                }
            }
            // The stencil is not drawn through MMNode::visit(), so this node's transform is
            // applied by hand and popped once the stencil is drawn.
            kmGLPushMatrix();
            transform();
            m_pStencil->visit();
            kmGLPopMatrix();
        },
        [this]() { MMNode::visit(); });
    // Every bit is held by an enclosing clipping: draw unclipped.
    if (!clipped) MMNode::visit();
}

} // namespace marmot
