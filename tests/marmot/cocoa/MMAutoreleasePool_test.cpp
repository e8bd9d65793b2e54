/*
 * Tests when autoreleased objects die, how pools are stacked, and what else happens when an
 * MMObject is destroyed. Objects go into the current pool, a pop drains it from the last entry to
 * the first, and TrackedObject writes each death to a log whose order the tests compare. The pool
 * manager, the destruction hooks and the script engine manager are shared by the whole program. A
 * test that installs a hook or an engine therefore has to remove it again before it ends.
 */
#include "marmot/cocoa/MMAutoreleasePool.h"

#include <gtest/gtest.h>

#include "TrackedObject.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/script_support/MMScriptEngine.h"
#include "marmot/script_support/MMScriptEngineManager.h"

namespace marmot {
namespace test {
namespace {

using Log = std::vector<std::string>;

class AutoreleasePoolTest : public PoolTest {};

TEST_F(AutoreleasePoolTest, DrainReleasesUnretainedLastFirstAndSkipsEarlyDeaths)
{
    MMPoolManager* pm = MMPoolManager::sharedPoolManager();
    pm->push();

    auto* a = new TrackedObject("a");
    auto* b = new TrackedObject("b");
    auto* c = new TrackedObject("c");
    auto* d = new TrackedObject("d");
    auto* e = new TrackedObject("e");
    a->autorelease();
    b->autorelease();
    // This second reference outlasts the drain: the count goes from 2 to 1, so b must not appear
    // in the log.
    b->retain();  // someone keeps b beyond the frame
    c->autorelease();
    // Two references are matched by two pool entries, so the drain takes both and d dies at the
    // second one.
    d->retain();
    d->autorelease();
    d->autorelease();  // stands twice in the pool
    e->autorelease();

    // Autorelease only records a later release. The retain count does not change until the drain.
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(2u, b->retainCount());
    EXPECT_EQ(2u, d->autoreleaseCount());
    // The pool counts entries, not objects: a, b, c, twice d, and e.
    EXPECT_EQ(6u, pm->currentPool()->count());

    // e's owner releases it to zero: its destructor takes it out of the pool.
    e->release();
    EXPECT_EQ(Log({"e"}), destroyedLog());
    EXPECT_EQ(5u, pm->currentPool()->count());

    pm->pop();
    // After e the drain runs backwards over d, d, c, b, a. The entry of b releases it without
    // destroying it.
    EXPECT_EQ(Log({"e", "d", "c", "a"}), destroyedLog());
    EXPECT_EQ(1u, b->retainCount());
    // The drain also takes back its mark on the survivor, so b no longer counts as waiting in a
    // pool.
    EXPECT_EQ(0u, b->autoreleaseCount());
    b->release();
}

TEST_F(AutoreleasePoolTest, PopKeepsBottomPoolAndRemovesUpperOnes)
{
    MMPoolManager* pm = MMPoolManager::sharedPoolManager();
    pm->push();
    // Kept so that the later checks can tell that the same pool object is in use, not a new one in
    // its place.
    MMAutoreleasePool* bottom = pm->currentPool();
    (new TrackedObject("low"))->autorelease();

    pm->push();
    EXPECT_EQ(2u, pm->poolCount());
    (new TrackedObject("high"))->autorelease();

    pm->pop();  // drains and destroys the top pool only
    EXPECT_EQ(Log({"high"}), destroyedLog());
    EXPECT_EQ(1u, pm->poolCount());
    EXPECT_EQ(bottom, pm->currentPool());

    pm->pop();  // the bottom pool is emptied but stays
    EXPECT_EQ(Log({"high", "low"}), destroyedLog());
    EXPECT_EQ(1u, pm->poolCount());
    EXPECT_EQ(bottom, pm->currentPool());
    EXPECT_EQ(0u, bottom->count());
}

TEST_F(AutoreleasePoolTest, AutoreleaseWithoutPoolPushesOneAndPurgeReleases)
{
    (new TrackedObject("x"))->autorelease();
    // The autorelease above ran with no pool in place, so it had to push one first.
    ASSERT_NE(nullptr, MMPoolManager::sharedPoolManager()->currentPool());
    EXPECT_EQ(1u, MMPoolManager::sharedPoolManager()->poolCount());
    EXPECT_TRUE(destroyedLog().empty());

    // Purging the manager releases what its pools still hold, so x dies here without a pop.
    MMPoolManager::purgePoolManager();
    EXPECT_EQ(Log({"x"}), destroyedLog());
}

// Autoreleases a new object from its destructor, as teardown code may.
class AutoreleasingOnDeath : public TrackedObject {
public:
    using TrackedObject::TrackedObject;
    // The child is only put into the pool here, so its own death is logged after that of its
    // parent. The name can still be read because this body runs before the base class is
    // destroyed.
    ~AutoreleasingOnDeath() override { (new TrackedObject(name + "-child"))->autorelease(); }
};

TEST_F(AutoreleasePoolTest, ObjectAutoreleasedDuringDrainIsReleasedInSameDrain)
{
    MMPoolManager* pm = MMPoolManager::sharedPoolManager();
    pm->push();
    (new TrackedObject("first"))->autorelease();
    (new AutoreleasingOnDeath("parent"))->autorelease();
    pm->pop();
    // The parent stands last and is released first. Its child then lands at the end of the pool
    // that is being drained and goes next, before first. A drain over a count fixed at the start
    // would miss it.
    EXPECT_EQ(Log({"parent", "parent-child", "first"}), destroyedLog());
    EXPECT_EQ(0u, pm->currentPool()->count());
}

TEST_F(AutoreleasePoolTest, EarlyDeathInLowerPoolLeavesNoDanglingEntry)
{
    MMPoolManager* pm = MMPoolManager::sharedPoolManager();
    pm->push();
    auto* low = new TrackedObject("low");
    low->autorelease();
    pm->push();
    low->release();  // destroyed while its entry sits in the lower pool
    EXPECT_EQ(Log({"low"}), destroyedLog());
    // Removes the empty upper pool, so that the next pop reaches the pool where low was
    // registered.
    pm->pop();
    pm->pop();  // would touch freed memory if the entry were left behind
    EXPECT_EQ(0u, pm->currentPool()->count());
}

TEST(ObjectTest, IdsIncreaseAndBaseObjectNeitherCopiesNorComparesByContent)
{
    MMObject* first = new MMObject();
    MMObject* second = new MMObject();
    EXPECT_GT(first->m_uID, 0u);
    // The numbers are consecutive only because no other object is created between the two.
    EXPECT_EQ(first->m_uID + 1, second->m_uID);
    EXPECT_EQ(1u, first->retainCount());
    // The base class has no content to copy and answers null, so callers of copy must be ready for
    // that.
    EXPECT_EQ(nullptr, first->copy());
    EXPECT_TRUE(first->isEqual(first));
    EXPECT_FALSE(first->isEqual(second));
    EXPECT_EQ(0, first->m_nScriptID);
    first->release();
    second->release();
}

// Stands for an object whose last reference is already gone.
class DeadObject : public MMObject {
public:
    // Sets the count directly, because no sequence of calls on a living object could leave one at
    // 0 to be tested.
    DeadObject() { m_uReference = 0; }
};

TEST(ObjectDeathTest, ReleasingADeadObjectStopsWithAMessage)
{
    DeadObject dead;
    // The statement runs in a child process, so dead is unchanged here and can be used again for
    // the retain check.
    EXPECT_DEATH(dead.release(), "reference count should be greater than 0");
    EXPECT_DEATH(dead.retain(), "reference count should be greater than 0");
}

// Hooks run after the derived destructors: only the identity is left to read.
std::vector<std::string> g_hookCalls;
void firstHook(MMObject* obj) { g_hookCalls.push_back("first:" + std::to_string(obj->m_uID)); }
void secondHook(MMObject* obj) { g_hookCalls.push_back("second:" + std::to_string(obj->m_uID)); }

TEST_F(AutoreleasePoolTest, DestructionHooksSeeOnlyWatchedObjectsOnceEach)
{
    g_hookCalls.clear();
    MMObject::setDestructionHook(&firstHook);
    MMObject::setDestructionHook(&secondHook);
    // Installing a hook twice must not make it run twice; the expected list holds one entry for
    // each hook.
    MMObject::setDestructionHook(&firstHook);  // already installed
    auto* watched = new TrackedObject("w");
    // Only objects that ask for it are reported. The unwatched one below dies without a hook call.
    watched->watchDestruction();
    // The number has to be read now, since the object no longer exists after its release.
    const std::string id = std::to_string(watched->m_uID);
    auto* plain = new TrackedObject("p");
    plain->release();
    watched->release();
    // Hooks are global and would otherwise also run for watched objects in later tests.
    MMObject::removeDestructionHook(&firstHook);
    MMObject::removeDestructionHook(&secondHook);
    // Hooks run in the order in which they were first installed.
    EXPECT_EQ(Log({"first:" + id, "second:" + id}), g_hookCalls);

    auto* later = new TrackedObject("later");
    later->watchDestruction();
    later->release();
    EXPECT_EQ(2u, g_hookCalls.size());  // removed hooks stay silent
}

// Records which objects a script engine is told about.
class RecordingScriptEngine : public MMScriptEngine {
public:
    explicit RecordingScriptEngine(mmScriptType type) : type(type) {}
    mmScriptType getScriptType() override { return type; }
    // Stores the number and not the pointer, which would dangle as soon as the object is gone.
    void removeScriptObjectByMMObject(MMObject* pObj) override { told.push_back(pObj->m_uID); }
    void removeScriptHandler(int) override {}
    mmScriptType type;
    std::vector<unsigned int> told;
};

// A Lua engine is told only about objects with a script number other than 0. The JavaScript kind
// hears of the object even when that number is 0.
TEST(ObjectTest, ScriptEngineHearsOfObjectsWithHandlesOrOfAllForKindTwo)
{
    struct Case {
        mmScriptType type;
        int scriptId;
        bool told;
    } cases[] = {
        {kScriptTypeLua, 0, false},
        {kScriptTypeLua, 7, true},
        {kScriptTypeJavascript, 0, true},
    };
    for (const Case& c : cases) {
        RecordingScriptEngine engine(c.type);
        // The engine lives on the stack of this loop pass, so it has to be taken out again before
        // the pass ends.
        MMScriptEngineManager::sharedManager()->setScriptEngine(&engine);
        MMObject* obj = new MMObject();
        obj->m_nScriptID = c.scriptId;
        // Read before the release for the comparison afterwards.
        unsigned int id = obj->m_uID;
        obj->release();
        MMScriptEngineManager::sharedManager()->removeScriptEngine();
        EXPECT_EQ(c.told ? std::vector<unsigned int>{id} : std::vector<unsigned int>{}, engine.told)
            << "type " << c.type << " script id " << c.scriptId;
    }
    // With no engine installed, a scripted object dies quietly.
    MMObject* obj = new MMObject();
    obj->m_nScriptID = 3;
    obj->release();
}

}  // namespace
}  // namespace test
}  // namespace marmot
