/*
 * Exercises matrix stacks at two levels: a stack object handled directly, and the process-wide
 * modelview, projection and texture stacks reached through the current mode. The global stacks
 * come into being on first use, each holding one identity, and pushes, pops and multiplies act on
 * the one selected by the mode. The fixture frees them around each test so that contents do not
 * carry over.
 */
#include "marmot/math/kmGLMatrix.h"

#include <gtest/gtest.h>

namespace {

// Compares exactly, without tolerance, which suits matrices that were set rather than computed.
bool isIdentity(const kmMat4& m)
{
    kmMat4 id;
    kmMat4Identity(&id);
    for (int i = 0; i < 16; ++i)
        if (m.mat[i] != id.mat[i]) return false;
    return true;
}

// Every test starts from fresh process-wide stacks.
class KmGLMatrix : public ::testing::Test {
protected:
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }
};

TEST_F(KmGLMatrix, StackGrowsByFiftyAndKeepsItsTop)
{
    km_mat4_stack s;
    km_mat4_stack_initialize(&s);
    EXPECT_EQ(s.capacity, 30);
    EXPECT_EQ(s.item_count, 0);
    EXPECT_EQ(s.top, nullptr);

    kmMat4 m;
    for (int i = 0; i < 40; ++i) {
        kmMat4Translation(&m, float(i), 0, 0);
        km_mat4_stack_push(&s, &m);
    }
    // The 31st push outgrows the 30 slots and adds 50, which gives 80.
    EXPECT_EQ(s.capacity, 80);
    EXPECT_EQ(s.item_count, 40);
    EXPECT_FLOAT_EQ(s.top->mat[12], 39.0f);
    // Everything below survived the move.
    for (int i = 0; i < 40; ++i) EXPECT_FLOAT_EQ(s.stack[i].mat[12], float(i));

    km_mat4_stack_pop(&s);
    EXPECT_FLOAT_EQ(s.top->mat[12], 38.0f);
    // Popping lowers the count but keeps the storage.
    EXPECT_EQ(s.capacity, 80);

    km_mat4_stack_release(&s);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.item_count, 0);
    EXPECT_EQ(s.top, nullptr);
}

TEST_F(KmGLMatrix, PushPopAndModes)
{
    EXPECT_EQ(kmGLGetStack(KM_GL_MODELVIEW), nullptr);  // created lazily
    kmGLPushMatrix();
    const km_mat4_stack* mv = kmGLGetStack(KM_GL_MODELVIEW);
    ASSERT_NE(mv, nullptr);
    // The push first creates the stack with its identity, then copies it, hence two items.
    EXPECT_EQ(mv->item_count, 2);
    EXPECT_TRUE(isIdentity(mv->stack[0]));
    EXPECT_TRUE(isIdentity(mv->stack[1]));
    kmGLPopMatrix();
    EXPECT_EQ(mv->item_count, 1);

    // Work on the projection only.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(1, 2, 3);
    kmMat4 m;
    kmGLGetMatrix(KM_GL_PROJECTION, &m);
    EXPECT_FLOAT_EQ(m.mat[13], 2.0f);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_TRUE(isIdentity(m));
    kmGLLoadIdentity();
    kmGLGetMatrix(KM_GL_PROJECTION, &m);
    EXPECT_TRUE(isIdentity(m));

    // A push copies the top; a multiply then changes only the copy.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(5, 0, 0);
    kmGLPushMatrix();
    kmMat4 t;
    kmMat4Translation(&t, 0, 7, 0);
    kmGLMultMatrix(&t);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[12], 5.0f);
    EXPECT_FLOAT_EQ(m.mat[13], 7.0f);
    kmGLPopMatrix();
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[12], 5.0f);
    EXPECT_FLOAT_EQ(m.mat[13], 0.0f);

    // Unknown modes leave the output alone.
    kmMat4 untouched;
    kmMat4Translation(&untouched, 9, 9, 9);
    kmGLGetMatrix(0x1234, &untouched);
    EXPECT_FLOAT_EQ(untouched.mat[12], 9.0f);

    // After freeing, the next use starts again with one identity each.
    kmGLFreeAll();
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_TRUE(isIdentity(m));
    EXPECT_EQ(kmGLGetStack(KM_GL_TEXTURE)->item_count, 1);
}

TEST_F(KmGLMatrix, GrowthThroughTheGlobalStack)
{
    for (int i = 0; i < 40; ++i) kmGLPushMatrix();
    const km_mat4_stack* mv = kmGLGetStack(KM_GL_MODELVIEW);
    // The initial identity plus 40 pushes make 41, past the 30 slots, so the stack has grown once
    // to 80.
    EXPECT_EQ(mv->item_count, 41);
    EXPECT_EQ(mv->capacity, 80);
    EXPECT_TRUE(isIdentity(*mv->top));
    for (int i = 0; i < 40; ++i) kmGLPopMatrix();
    EXPECT_EQ(mv->item_count, 1);
}

using KmGLMatrixDeathTest = KmGLMatrix;

// Each EXPECT_DEATH statement runs in a child process, so stacks created or emptied there do not
// affect the next check.
TEST_F(KmGLMatrixDeathTest, ProgrammingErrorsStop)
{
    // The fixture has freed the stacks and nothing has used them yet, so this pop finds none;
    // unlike a push, a pop does not create them.
    EXPECT_DEATH(kmGLPopMatrix(), "Cannot Pop empty matrix stack");
    // Selecting an unknown mode stops the program, whereas kmGLGetMatrix returns quietly.
    EXPECT_DEATH(kmGLMatrixMode(0x1703), "Invalid matrix mode specified");
    EXPECT_DEATH(
        {
            km_mat4_stack s;
            km_mat4_stack_initialize(&s);
            km_mat4_stack_pop(&s);
        },
        "Cannot pop an empty stack");
    EXPECT_DEATH(
        {
            kmGLLoadIdentity();  // creates the stacks
            kmGLPopMatrix();     // takes away the last identity
            kmGLPopMatrix();
        },
        "Cannot pop an empty stack");
}

}  // namespace
