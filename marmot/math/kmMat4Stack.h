#pragma once

#include "marmot/math/kmMat4.h"

#ifdef __cplusplus
extern "C" {
#endif

// A growable stack of matrices. Starts with room for 30, grows by 50 at a
// time and never shrinks, so a draw pass allocates nothing once warmed up.
typedef struct km_mat4_stack {
    int capacity;
    int item_count;
    kmMat4* top;
    kmMat4* stack;
} km_mat4_stack;

void km_mat4_stack_initialize(km_mat4_stack* stack);
void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item);
// Popping an empty stack is a programming error and stops the process.
void km_mat4_stack_pop(km_mat4_stack* stack);
void km_mat4_stack_release(km_mat4_stack* stack);

#ifdef __cplusplus
}
#endif
