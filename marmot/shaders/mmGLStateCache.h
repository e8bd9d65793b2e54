#pragma once
// Remembers the GL state that every draw sets (program, bound textures, blend
// function, vertex array object, enabled attributes) and skips calls that would
// not change it. Assumes nobody else changes that state behind its back.

namespace marmot {

enum {
    kMMVertexAttribFlag_None = 0,
    kMMVertexAttribFlag_Position = 1 << 0,
    kMMVertexAttribFlag_Color = 1 << 1,
    kMMVertexAttribFlag_TexCoords = 1 << 2,
    kMMVertexAttribFlag_PosColorTex =
        kMMVertexAttribFlag_Position | kMMVertexAttribFlag_Color | kMMVertexAttribFlag_TexCoords,
};

// Server-side GL capabilities a node asks for; none are switched by the cache.
typedef int mmGLServerState;
enum { MM_GL_ALL = 0 };

void mmGLInvalidateStateCache();
void mmGLUseProgram(unsigned int program);
void mmGLDeleteProgram(unsigned int program);
void mmGLBlendFunc(unsigned int sfactor, unsigned int dfactor);
void mmGLBindTexture2D(unsigned int textureId);
void mmGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId);
void mmGLDeleteTexture(unsigned int textureId);
void mmGLBindVAO(unsigned int vaoId);
void mmGLEnableVertexAttribs(unsigned int flags);
void mmGLEnable(mmGLServerState flags);
void mmSetProjectionMatrixDirty();

} // namespace marmot
