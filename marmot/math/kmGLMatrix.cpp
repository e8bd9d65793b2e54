/*
 * Keeps three matrix stacks and a pointer to the one that matrix operations act on. Operations
 * that need a top matrix go through currentTop, which creates the stacks on first use and then
 * changes the top in place. Selecting a mode only moves the pointer, so each stack keeps its
 * contents while another is current.
 */
#include "marmot/math/kmGLMatrix.h"

#include "marmot/MMMacros.h"

namespace {

km_mat4_stack modelview_matrix_stack;
km_mat4_stack projection_matrix_stack;
km_mat4_stack texture_matrix_stack;
km_mat4_stack* current_stack = nullptr;
bool initialized = false;

void lazyInitialize()
{
    if (initialized) {
        return;
    }
    km_mat4_stack_initialize(&modelview_matrix_stack);
    km_mat4_stack_initialize(&projection_matrix_stack);
    km_mat4_stack_initialize(&texture_matrix_stack);
    // Model-view is current until kmGLMatrixMode says otherwise, also after kmGLFreeAll and a
    // fresh start.
    current_stack = &modelview_matrix_stack;
    initialized = true;

    kmMat4 identity;
    kmMat4Identity(&identity);
    km_mat4_stack_push(&modelview_matrix_stack, &identity);
    km_mat4_stack_push(&projection_matrix_stack, &identity);
    km_mat4_stack_push(&texture_matrix_stack, &identity);
}

km_mat4_stack* stackForMode(kmGLEnum mode)
{
    switch (mode) {
    case KM_GL_MODELVIEW:
        return &modelview_matrix_stack;
    case KM_GL_PROJECTION:
        return &projection_matrix_stack;
    case KM_GL_TEXTURE:
        return &texture_matrix_stack;
    default:
        return nullptr;
    }
}

// The top of the current stack; an unbalanced pop that emptied it is a
// programming error.
kmMat4* currentTop()
{
    lazyInitialize();
    MMAssert(current_stack->top != nullptr, "The current matrix stack is empty");
    return current_stack->top;
}

} // namespace

extern "C" {

void kmGLMatrixMode(kmGLEnum mode)
{
    lazyInitialize();
    km_mat4_stack* s = stackForMode(mode);
    MMAssert(s != nullptr, "Invalid matrix mode specified");
    current_stack = s;
}

void kmGLPushMatrix(void)
{
    kmMat4* top = currentTop();
    // The source is slot item_count - 1 and the target the slot after it, so kmMat4Assign sees two
    // different matrices.
    km_mat4_stack_push(current_stack, top);
}

void kmGLPopMatrix(void)
{
    MMAssert(initialized, "Cannot Pop empty matrix stack");
    // The initial identity can be popped too; top is then null and the next call to currentTop
    // asserts.
    km_mat4_stack_pop(current_stack);
}

void kmGLLoadIdentity(void)
{
    kmMat4Identity(currentTop());
}

void kmGLMultMatrix(const kmMat4* pIn)
{
    kmMat4* top = currentTop();
    // The new matrix goes on the right, so it acts on a vector before those already there.
    kmMat4Multiply(top, top, pIn);
}

void kmGLTranslatef(float x, float y, float z)
{
    kmMat4* top = currentTop();
    kmMat4 translation;
    // From an identity top, translating by (10, 0, 0) and then (0, 5, 0) leaves 10, 5, 0 in
    // mat[12..14].
    kmMat4Translation(&translation, x, y, z);
    kmMat4Multiply(top, top, &translation);
}

void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut)
{
    // Reads any stack without changing the current mode.
    lazyInitialize();
    const km_mat4_stack* s = stackForMode(mode);
    if (s != nullptr && s->top != nullptr) {
        *pOut = *s->top;
    }
}

void kmGLFreeAll(void)
{
    km_mat4_stack_release(&modelview_matrix_stack);
    km_mat4_stack_release(&projection_matrix_stack);
    km_mat4_stack_release(&texture_matrix_stack);
    initialized = false;
    current_stack = nullptr;
}

const km_mat4_stack* kmGLGetStack(kmGLEnum mode)
{
    return initialized ? stackForMode(mode) : nullptr;
}

}
