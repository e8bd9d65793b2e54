#include "marmot/misc_nodes/MMStencilClipping.h"

#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/linux/MMGL.h"

namespace marmot {

namespace {
// The innermost level in progress; -1 outside any clipping.
GLint s_layer = -1;
} // namespace

int MMStencilClipping::depth() { return s_layer + 1; }

bool MMStencilClipping::visit(int stencilBits, bool inverted, const std::function<void()>& drawStencil,
                              const std::function<void()>& drawContent)
{
    if (s_layer + 1 >= stencilBits) return false;

    s_layer++;
    GLint maskLayer = 0x1 << s_layer;
    GLint maskLayerLower = maskLayer - 1;
    GLint maskLayerBoth = maskLayer | maskLayerLower;

    GLboolean stencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = ~0;
    GLint func = GL_ALWAYS;
    GLint ref = 0;
    GLint valueMask = ~0;
    GLint fail = GL_KEEP;
    GLint passDepthFail = GL_KEEP;
    GLint passDepthPass = GL_KEEP;
    GLboolean depthWriteMask = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passDepthPass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(maskLayer);
    glDepthMask(GL_FALSE);

    // This level's bit over the whole frame, drawn in clip space so that it
    // covers the window wherever the clipping sits in the tree.
    glStencilFunc(GL_NEVER, maskLayer, maskLayer);
    glStencilOp(!inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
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

    // The stencil's pixels (cleared again when inverted).
    glStencilFunc(GL_NEVER, maskLayer, maskLayer);
    glStencilOp(!inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawStencil();

    glDepthMask(depthWriteMask);

    // The content passes where this bit and every enclosing level's bit are set.
    glStencilFunc(GL_EQUAL, maskLayerBoth, maskLayerBoth);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    drawContent();

    glStencilFunc(func, ref, valueMask);
    glStencilOp(fail, passDepthFail, passDepthPass);
    glStencilMask(writeMask);
    if (!stencilEnabled) glDisable(GL_STENCIL_TEST);

    s_layer--;
    return true;
}

} // namespace marmot
