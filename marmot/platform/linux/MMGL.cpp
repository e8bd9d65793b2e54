/*
 * Looks up the optional vertex array and buffer mapping entry points and forwards calls to them,
 * or gives a harmless answer when they are absent. mmGLLoadExtensions fills the shared s_procs
 * table, which the queries and wrappers then read, so it has to run with a context current before
 * they are of use. The generation counter is separate: loading does not advance it.
 */
#include "marmot/platform/linux/MMGL.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

namespace marmot {

namespace {
MMGLExtensionProcs s_procs;
unsigned int s_contextGeneration = 0;

bool hasExtension(const char* name)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return all && std::strstr(all, name) != nullptr;
}

template <typename T>
T lookup(const char* name)
{
    return reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}
} // namespace

void mmGLLoadExtensions()
{
    // Cleared first, so entry points of an earlier context do not survive when there is no context
    // now or the new one lacks the extension.
    s_procs = MMGLExtensionProcs();
    if (!SDL_GL_GetCurrentContext())
        return;
    if (hasExtension("GL_OES_vertex_array_object")) {
        s_procs.genVertexArrays = lookup<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
        s_procs.bindVertexArray = lookup<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
        s_procs.deleteVertexArrays = lookup<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
        // A group counts only when complete. Dropping all three together lets mmGLHasVAO test a
        // single pointer and speak for the others; the mapping pair below follows the same rule.
        if (!s_procs.genVertexArrays || !s_procs.bindVertexArray || !s_procs.deleteVertexArrays)
            s_procs.genVertexArrays = nullptr, s_procs.bindVertexArray = nullptr,
            s_procs.deleteVertexArrays = nullptr;
    }
    if (hasExtension("GL_OES_mapbuffer")) {
        s_procs.mapBuffer = lookup<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
        s_procs.unmapBuffer = lookup<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
        if (!s_procs.mapBuffer || !s_procs.unmapBuffer)
            s_procs.mapBuffer = nullptr, s_procs.unmapBuffer = nullptr;
    }
}

unsigned int mmGLContextGeneration() { return s_contextGeneration; }
void mmGLNextContextGeneration() { ++s_contextGeneration; }

const MMGLExtensionProcs& mmGLExtensions() { return s_procs; }
bool mmGLHasVAO() { return s_procs.genVertexArrays != nullptr; }
bool mmGLHasMapBuffer() { return s_procs.mapBuffer != nullptr; }

// Without the extension the names are set to 0, which names no vertex array object, so the
// caller's array is never left unset.
void mmGLGenVertexArrays(GLsizei n, GLuint* arrays)
{
    if (s_procs.genVertexArrays)
        s_procs.genVertexArrays(n, arrays);
    else
        for (GLsizei i = 0; i < n; ++i)
            arrays[i] = 0;
}

void mmGLBindVertexArray(GLuint array)
{
    if (s_procs.bindVertexArray)
        s_procs.bindVertexArray(array);
}

void mmGLDeleteVertexArrays(GLsizei n, const GLuint* arrays)
{
    if (s_procs.deleteVertexArrays)
        s_procs.deleteVertexArrays(n, arrays);
}

void* mmGLMapBuffer(GLenum target, GLenum access)
{
    return s_procs.mapBuffer ? s_procs.mapBuffer(target, access) : nullptr;
}

// GL_FALSE is also GL's own answer when the buffer's contents were lost while mapped.
GLboolean mmGLUnmapBuffer(GLenum target)
{
    return s_procs.unmapBuffer ? s_procs.unmapBuffer(target) : GL_FALSE;
}

void mmCheckGLError(const char* where, int line)
{
    // Bounded: a lost context may keep reporting the same error.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR)
            break;
        std::printf("OpenGL error 0x%04X in %s %d\n", e, where, line);
    }
}

} // namespace marmot
