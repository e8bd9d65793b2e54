#pragma once
// The one header through which engine sources reach OpenGL ES 2.0. Vertex
// array objects and buffer mapping are extensions on GLES2: their entry points
// are looked up once the context exists (mmGLLoadExtensions) and callers test
// mmGLHasVAO()/mmGLHasMapBuffer() and take their fallback when absent.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace marmot {

struct MMGLExtensionProcs {
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays = nullptr;
    PFNGLMAPBUFFEROESPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer = nullptr;
};

// Looks the OES entry points up for the current context; safe to call again
// after a new context was made current.
void mmGLLoadExtensions();
const MMGLExtensionProcs& mmGLExtensions();
bool mmGLHasVAO();
bool mmGLHasMapBuffer();

// Thin wrappers that do nothing when the extension is missing.
void mmGLGenVertexArrays(GLsizei n, GLuint* arrays);
void mmGLBindVertexArray(GLuint array);
void mmGLDeleteVertexArrays(GLsizei n, const GLuint* arrays);
void* mmGLMapBuffer(GLenum target, GLenum access);
GLboolean mmGLUnmapBuffer(GLenum target);

// Object names belong to the context that made them: in another context the
// same numbers may name that context's own objects. The view starts a new
// generation each time it makes or drops its context; an owner of GL objects
// notes the generation it made them in and deletes them only while that
// generation lasts (past it, the context and its objects are gone already).
unsigned int mmGLContextGeneration();
void mmGLNextContextGeneration();
inline bool mmGLIsCurrentGeneration(unsigned int generation) { return generation == mmGLContextGeneration(); }

// Prints "OpenGL error 0x%04X in %s %d" for each pending GL error; never stops.
void mmCheckGLError(const char* where, int line);

} // namespace marmot

#define MM_CHECK_GL_ERROR_DEBUG() ::marmot::mmCheckGLError(__FUNCTION__, __LINE__)
