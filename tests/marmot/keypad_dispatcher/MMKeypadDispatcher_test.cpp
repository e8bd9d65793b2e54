/*
 * Drives the keypad dispatcher through one long test, with delegates that log each callback as
 * name:key so that the order of delivery can be compared as a single string. The steps build on
 * each other: joined() empties the shared log for the next check, while the delegate list carries
 * over until the dispatcher is released.
 */
#include "marmot/keypad_dispatcher/MMKeypadDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/keypad_dispatcher/MMKeypadDelegate.h"

using namespace marmot;

namespace {

std::vector<std::string> g_log;

class Keys : public MMObject, public MMKeypadDelegate {
public:
    explicit Keys(std::string name) : m_name(std::move(name)) {}
    void keyBackClicked() override { hit("back"); }
    void keyMenuClicked() override { hit("menu"); }
    std::function<void()> action;

private:
    void hit(const char* what)
    {
        g_log.push_back(m_name + ":" + what);
        if (action) {
            auto fn = action;  // the action may replace itself
            fn();
        }
    }
    std::string m_name;
};

// Has no MMObject base and therefore no retain count the dispatcher could hold it by.
class PlainKeys : public MMKeypadDelegate {};

std::string joined()
{
    std::string s;
    for (const std::string& x : g_log) s += (s.empty() ? "" : " ") + x;
    g_log.clear();
    return s;
}

TEST(MMKeypadDispatcher, AttachDetachAndDispatch)
{
    g_log.clear();
    MMKeypadDispatcher* d = new MMKeypadDispatcher();
    Keys* a = new Keys("a");
    Keys* b = new Keys("b");

    EXPECT_FALSE(d->dispatchKeypadMSG(kTypeBackClicked));  // nobody listens
    d->addDelegate(a);
    d->addDelegate(b);
    d->addDelegate(a);  // no duplicate check: held twice
    d->addDelegate(nullptr);
    MMPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(d->delegateCount(), 3u);
    // One reference from new plus one for each of the two registrations.
    EXPECT_EQ(a->retainCount(), 3u);
    EXPECT_TRUE(d->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_EQ(joined(), "a:back b:back a:back");

    d->removeDelegate(a);  // the first registration only
    d->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(joined(), "b:menu a:menu");
    EXPECT_EQ(a->retainCount(), 2u);

    // Changes from inside a key callback wait for its end.
    Keys* c = new Keys("c");
    // The action stays on b for the next press too; without this flag that press would add c a
    // second time.
    bool once = true;
    b->action = [&] {
        if (!once) return;
        once = false;
        d->removeDelegate(a);
        d->addDelegate(c);
    };
    // b runs first and removes a, yet a still gets this press and c does not; the next press sees
    // b and c.
    d->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(joined(), "b:back a:back");
    d->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(joined(), "b:back c:back");

    // Not an object: refused rather than held without being kept alive.
    PlainKeys plain;
    d->addDelegate(&plain);
    d->removeDelegate(&plain);
    EXPECT_EQ(d->delegateCount(), 2u);

    // Releasing the dispatcher drops its holds on b and c, so each object is left with its
    // reference from new.
    d->release();
    MMPoolManager::purgePoolManager();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(c->retainCount(), 1u);
    a->release();
    b->release();
    c->release();
}

}  // namespace
