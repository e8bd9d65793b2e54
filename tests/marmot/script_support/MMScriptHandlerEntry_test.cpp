/*
 * Checks that script handler entries report their handler to the script engine when they are
 * destroyed. A fake engine records the handlers it is told to remove, and popping the autorelease
 * pool destroys the entries at a chosen moment.
 */
#include <gtest/gtest.h>

#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/script_support/MMScriptEngine.h"
#include "marmot/script_support/MMScriptEngineManager.h"
#include "marmot/script_support/MMTouchScriptHandlerEntry.h"

#include <algorithm>
#include <vector>

using namespace marmot;

namespace {
class FakeEngine : public MMScriptEngine {
public:
    std::vector<int> removed;
    void removeScriptObjectByMMObject(MMObject*) override {}
    void removeScriptHandler(int handler) override { removed.push_back(handler); }
};
} // namespace

TEST(ScriptHooks, NoEngineIsInstalledAndEntriesAreInert)
{
    EXPECT_EQ(MMScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    MMTouchScriptHandlerEntry* a = MMTouchScriptHandlerEntry::create(7, true, -3, false);
    MMTouchScriptHandlerEntry* b = MMTouchScriptHandlerEntry::create(0, false, 0, true);
    // Entry ids come from a running counter, so two entries created in a row differ by one.
    EXPECT_EQ(b->getEntryId(), a->getEntryId() + 1);
    EXPECT_TRUE(a->isMultiTouches());
    EXPECT_EQ(a->getPriority(), -3);
    EXPECT_FALSE(a->getSwallowsTouches());
    MMPoolManager::sharedPoolManager()->pop(); // destroyed without an engine to tell
}

TEST(ScriptHooks, DestroyingAnEntryReleasesItsHandler)
{
    // Clears out objects from earlier code, so their destruction cannot reach the fake engine's
    // record.
    MMPoolManager::sharedPoolManager()->pop();
    FakeEngine engine;
    MMScriptEngineManager::sharedManager()->setScriptEngine(&engine);
    MMScriptHandlerEntry::create(42);
    MMScriptHandlerEntry::create(0); // no handler: nothing to release
    MMTouchScriptHandlerEntry::create(9, false, 0, true);
    EXPECT_TRUE(engine.removed.empty());
    MMPoolManager::sharedPoolManager()->pop();
    // Sorted because the order in which the pool frees its objects does not matter here.
    std::sort(engine.removed.begin(), engine.removed.end());
    EXPECT_EQ(engine.removed, (std::vector<int>{9, 42}));
    // The engine lives on the stack, so the manager must let go of it before the test returns.
    MMScriptEngineManager::sharedManager()->removeScriptEngine();
}
