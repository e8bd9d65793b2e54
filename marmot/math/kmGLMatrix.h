#pragma once

#include "marmot/math/kmMat4Stack.h"

// The three process-wide matrix stacks (model-view, projection, texture) that
// the director loads, nodes push and pop while drawing, and the shaders read.
// Main thread only. The stacks are created on first use with one identity each.

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned int kmGLEnum;

#define KM_GL_MODELVIEW 0x1700
#define KM_GL_PROJECTION 0x1701
#define KM_GL_TEXTURE 0x1702

// Any other mode is a programming error and stops the process.
void kmGLMatrixMode(kmGLEnum mode);
void kmGLPushMatrix(void);
// Popping before the stacks exist, or past the bottom, stops the process.
void kmGLPopMatrix(void);
void kmGLLoadIdentity(void);
void kmGLMultMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
// Copies the top of the stack of mode; nothing for an unknown mode.
void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut);
// Releases the stacks; the next matrix operation creates them afresh.
void kmGLFreeAll(void);

// Read-only view of a stack for inspection (null for an unknown mode or
// before the stacks exist). Does not create the stacks.
const km_mat4_stack* kmGLGetStack(kmGLEnum mode);

#ifdef __cplusplus
}
#endif
