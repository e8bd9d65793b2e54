#include "marmot/math/kmMat4Stack.h"

#include "marmot/MMMacros.h"

#include <cstdlib>
#include <cstring>

namespace {
const int kInitialCapacity = 30;
const int kIncrement = 50;
} // namespace

extern "C" {

void km_mat4_stack_initialize(km_mat4_stack* stack)
{
    stack->stack = static_cast<kmMat4*>(std::malloc(sizeof(kmMat4) * kInitialCapacity));
    MMAssert(stack->stack != nullptr, "Out of memory for a matrix stack");
    stack->capacity = kInitialCapacity;
    stack->top = nullptr;
    stack->item_count = 0;
}

void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item)
{
    // The pushed matrix may be the current top (a push of a copy of the top);
    // it is copied before the array can move.
    stack->top = &stack->stack[stack->item_count];
    kmMat4Assign(stack->top, item);
    stack->item_count++;

    if (stack->item_count >= stack->capacity) {
        const int newCapacity = stack->capacity + kIncrement;
        kmMat4* grown = static_cast<kmMat4*>(std::malloc(sizeof(kmMat4) * newCapacity));
        MMAssert(grown != nullptr, "Out of memory for a matrix stack");
        std::memcpy(grown, stack->stack, sizeof(kmMat4) * stack->capacity);
        std::free(stack->stack);
        stack->stack = grown;
        stack->capacity = newCapacity;
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void km_mat4_stack_pop(km_mat4_stack* stack)
{
    MMAssert(stack->item_count, "Cannot pop an empty stack");
    stack->item_count--;
    // An emptied stack has no top (rather than a pointer before its array).
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void km_mat4_stack_release(km_mat4_stack* stack)
{
    std::free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->item_count = 0;
    stack->capacity = 0;
}

}
