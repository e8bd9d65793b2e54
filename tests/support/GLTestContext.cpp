/*
 * Keeps one hidden SDL window and its GLES context in two file-level pointers. A set context
 * pointer means that setup is done; a failed setup leaves both null, so a later call tries again.
 * Releasing resets both as well.
 */
#include "GLTestContext.h"

#include "marmot/platform/linux/MMProcessEnd.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace marmot {
namespace test {

namespace {
SDL_Window* s_window = nullptr;
SDL_GLContext s_context = nullptr;
} // namespace

bool ensureGLContext(int width, int height)
{
    // Later calls return here, so their size is ignored and the current context is left as it is.
    if (s_context)
        return true;
    // Must come before SDL's video starts, which reads the variable; a driver chosen in the
    // environment is kept.
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "GLTestContext: SDL video: %s\n", SDL_GetError());
        return false;
    }
    // SDL uses these when it creates the window and the context, so they have to be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    s_window = window;
    if (!window) {
        std::fprintf(stderr, "GLTestContext: window: %s\n", SDL_GetError());
        return false;
    }
    s_context = SDL_GL_CreateContext(window);
    if (!s_context) {
        std::fprintf(stderr, "GLTestContext: context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        s_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window, s_context);
    MMProcessEnd::keepLoadedModules();
    return true;
}

void releaseGLContext()
{
    if (s_context) {
        // Detached only if current, so another context in use on this thread stays current.
        if (SDL_GL_GetCurrentContext() == s_context)
            SDL_GL_MakeCurrent(s_window, nullptr);
        SDL_GL_DeleteContext(s_context);
        s_context = nullptr;
    }
    if (s_window) {
        SDL_DestroyWindow(s_window);
        s_window = nullptr;
    }
}

} // namespace test
} // namespace marmot
