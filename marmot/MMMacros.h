/*
 * Expands to statements and class members that the engine's code pastes in place. Most statement
 * macros sit in do/while(0), so each counts as one statement and takes a closing semicolon, even
 * after an if without braces. Arguments are pasted as text and often evaluated more than once, so
 * pass plain variables rather than expressions with side effects. The MM_SYNTHESIZE family leaves
 * the class's access at public, so state the access again for whatever follows.
 */
#pragma once
// Engine-wide helper macros: assertions that stay in every build, the
// reference-counting shorthands and the create() boilerplate.

namespace marmot {
// Prints the failed condition and message and stops the process.
[[noreturn]] void MMAssertFail(const char* condition, const char* message, const char* file, int line);
}  // namespace marmot

// A programming error stops the process in every build, release included.
#define MMAssert(cond, msg)                                                     \
    do {                                                                        \
        if (!(cond)) ::marmot::MMAssertFail(#cond, (msg), __FILE__, __LINE__); \
    } while (0)

// A bare if: inside do/while(0) the break would leave that wrapper instead of the caller's loop or
// switch. An else written right after it would attach to this if.
#define MM_BREAK_IF(cond) \
    if (cond) break

// No null test, as delete ignores null. The pointer must be assignable, and nulling it makes a
// second use harmless.
#define MM_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)

// For memory from new[]; the plain form above is for single objects.
#define MM_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[] (p);           \
        (p) = nullptr;          \
    } while (0)

// For malloc memory; no destructor runs.
#define MM_SAFE_FREE(p)    \
    do {                   \
        if (p) {           \
            free(p);       \
            (p) = nullptr; \
        }                  \
    } while (0)

// Leaves the pointer's value as it was, so use it where the pointer is overwritten next, as the
// retaining setter below does, or goes away.
#define MM_SAFE_RELEASE(p)          \
    do {                            \
        if (p) { (p)->release(); }  \
    } while (0)

// The pointer is nulled after the release, so a destructor run by the release still finds the old
// value in it.
#define MM_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)

#define MM_SAFE_RETAIN(p)          \
    do {                           \
        if (p) { (p)->retain(); }  \
    } while (0)

// static create(): new, init(), autorelease; a failed init() yields null.
#define MM_CREATE_FUNC(__TYPE__)              \
    static __TYPE__* create()                 \
    {                                         \
        __TYPE__* pRet = new __TYPE__();      \
        if (pRet && pRet->init()) {           \
            pRet->autorelease();              \
            return pRet;                      \
        }                                     \
        delete pRet;                          \
        return nullptr;                       \
    }

// Member with a getter and a setter.
#define MM_SYNTHESIZE(varType, varName, funName)                      \
protected:                                                            \
    varType varName;                                                  \
                                                                      \
public:                                                               \
    virtual varType get##funName(void) const { return varName; }      \
    virtual void set##funName(varType var) { varName = var; }

// Without a setter, the value changes from inside the class or its subclasses, through the
// protected member.
#define MM_SYNTHESIZE_READONLY(varType, varName, funName)        \
protected:                                                       \
    varType varName;                                             \
                                                                 \
public:                                                          \
    virtual varType get##funName(void) const { return varName; }

// Member object pointer that the owner retains while it holds it.
#define MM_SYNTHESIZE_RETAIN(varType, varName, funName)          \
private:                                                         \
    varType varName;                                             \
                                                                 \
public:                                                          \
    virtual varType get##funName(void) const { return varName; } \
    virtual void set##funName(varType var)                       \
    {                                                            \
        if (varName != var) {                                    \
            MM_SAFE_RETAIN(var);                                 \
            MM_SAFE_RELEASE(varName);                            \
            varName = var;                                       \
        }                                                        \
    }

// 180 gives about 3.14159. The factor is a float, so an int or float argument yields a float.
#define MM_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * 0.01745329252f)  // PI / 180
#define MM_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * 57.29577951f)    // 180 / PI

// The type must be named by the caller, and both arguments must be assignable.
#define MM_SWAP(x, y, type) \
    do {                    \
        type temp = (x);    \
        (x) = (y);          \
        (y) = temp;         \
    } while (0)

#define MM_UNUSED_PARAM(unusedparam) (void)(unusedparam)
