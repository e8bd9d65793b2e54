/*
 * Remembers the last GL state set through these functions and skips calls that would repeat it.
 * The file-level variables are shared by all callers, so code that changes the same state directly
 * in GL leaves them stale. After such changes or a new context, mmGLInvalidateStateCache() resets
 * them.
 */
#include "marmot/shaders/mmGLStateCache.h"

#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/linux/MMGL.h"

namespace marmot {

namespace {
const unsigned int kMaxActiveTexture = 16;
// Cached values start at "unknown" (-1 as unsigned) so the first call always reaches GL.
const unsigned int kUnknown = static_cast<unsigned int>(-1);

unsigned int s_uCurrentProjectionMatrix = kUnknown;
// False matches GL's initial state, in which attribute arrays are disabled; likewise VAO 0 is
// bound at the start.
bool s_bVertexAttribPosition = false;
bool s_bVertexAttribColor = false;
bool s_bVertexAttribTexCoords = false;
unsigned int s_uCurrentShaderProgram = kUnknown;
unsigned int s_uCurrentBoundTexture[kMaxActiveTexture] = {
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
unsigned int s_eBlendingSource = kUnknown;
unsigned int s_eBlendingDest = kUnknown;
unsigned int s_uVAO = 0;

void setBlending(GLenum sfactor, GLenum dfactor)
{
    // Source times one plus destination times zero is a plain overwrite, so blending can be
    // switched off with the same result.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void setAttrib(bool& cached, bool wanted, GLuint index)
{
    if (cached == wanted)
        return;
    if (wanted)
        glEnableVertexAttribArray(index);
    else
        glDisableVertexAttribArray(index);
    cached = wanted;
}
} // namespace

// Resets only the remembered values of this file, not GL itself. The attribute flags and VAO
// return to GL's defaults instead of unknown, which fits a fresh context; arrays still enabled in
// GL would be taken as disabled.
void mmGLInvalidateStateCache()
{
    kmGLFreeAll();
    s_uCurrentProjectionMatrix = kUnknown;
    s_bVertexAttribPosition = false;
    s_bVertexAttribColor = false;
    s_bVertexAttribTexCoords = false;
    s_uCurrentShaderProgram = kUnknown;
    for (unsigned int& t : s_uCurrentBoundTexture)
        t = kUnknown;
    s_eBlendingSource = kUnknown;
    s_eBlendingDest = kUnknown;
    s_uVAO = 0;
}

void mmGLUseProgram(unsigned int program)
{
    if (program != s_uCurrentShaderProgram) {
        s_uCurrentShaderProgram = program;
        glUseProgram(program);
    }
}

void mmGLDeleteProgram(unsigned int program)
{
    if (program == s_uCurrentShaderProgram)
        s_uCurrentShaderProgram = kUnknown;
    glDeleteProgram(program);
}

void mmGLBlendFunc(unsigned int sfactor, unsigned int dfactor)
{
    if (sfactor != s_eBlendingSource || dfactor != s_eBlendingDest) {
        s_eBlendingSource = sfactor;
        s_eBlendingDest = dfactor;
        setBlending(sfactor, dfactor);
    }
}

void mmGLBindTexture2D(unsigned int textureId)
{
    mmGLBindTexture2DN(0, textureId);
}

void mmGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId)
{
    if (textureUnit >= kMaxActiveTexture)
        return;
    if (s_uCurrentBoundTexture[textureUnit] != textureId) {
        s_uCurrentBoundTexture[textureUnit] = textureId;
        // The unit must be selected first because glBindTexture() acts on the active one. On a
        // cache hit neither call is made, so the active unit may be a different one afterwards.
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void mmGLDeleteTexture(unsigned int textureId)
{
    if (s_uCurrentBoundTexture[0] == textureId)
        s_uCurrentBoundTexture[0] = kUnknown;
    glDeleteTextures(1, &textureId);
}

void mmGLBindVAO(unsigned int vaoId)
{
    if (s_uVAO != vaoId) {
        s_uVAO = vaoId;
        mmGLBindVertexArray(vaoId);
    }
}

void mmGLEnableVertexAttribs(unsigned int flags)
{
    // Attribute arrays belong to the bound VAO; the cached flags describe VAO 0.
    mmGLBindVAO(0);
    // The flags describe the complete wanted set: a missing bit disables its array. Going from all
    // three to position and colour costs one GL call, disabling index 2. The indices match the
    // kMMVertexAttrib values bound at link time.
    setAttrib(s_bVertexAttribPosition, (flags & kMMVertexAttribFlag_Position) != 0,
              0);
    setAttrib(s_bVertexAttribColor, (flags & kMMVertexAttribFlag_Color) != 0, 1);
    setAttrib(s_bVertexAttribTexCoords, (flags & kMMVertexAttribFlag_TexCoords) != 0, 2);
}

void mmGLEnable(mmGLServerState)
{
}

void mmSetProjectionMatrixDirty()
{
    s_uCurrentProjectionMatrix = kUnknown;
}

} // namespace marmot
