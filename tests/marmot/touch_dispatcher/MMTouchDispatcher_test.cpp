#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMSet.h"
#include "marmot/touch_dispatcher/MMTargetedTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTargetedTouchHandler.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchHandler.h"

using namespace marmot;

namespace {

std::vector<std::string> g_log;

std::string idsOf(MMSet* set)
{
    std::vector<int> ids;
    for (MMSetIterator it = set->begin(); it != set->end(); ++it) ids.push_back(static_cast<MMTouch*>(*it)->getID());
    std::sort(ids.begin(), ids.end());
    std::string s;
    for (int id : ids) s += std::to_string(id);
    return s;
}

// Logs "<name>:<phase><touch ids>"; claims the touches listed in claims.
class Probe : public MMObject, public MMTargetedTouchDelegate {
public:
    Probe(std::string name, std::set<int> claims) : m_claims(std::move(claims)), m_name(std::move(name)) {}

    bool mmTouchBegan(MMTouch* t, MMEvent*) override
    {
        hit("b", std::to_string(t->getID()));
        return m_claims.count(t->getID()) > 0;
    }
    void mmTouchMoved(MMTouch* t, MMEvent*) override { hit("m", std::to_string(t->getID())); }
    void mmTouchEnded(MMTouch* t, MMEvent*) override { hit("e", std::to_string(t->getID())); }
    void mmTouchCancelled(MMTouch* t, MMEvent*) override { hit("c", std::to_string(t->getID())); }
    void mmTouchesBegan(MMSet* s, MMEvent*) override { hit("B", idsOf(s)); }
    void mmTouchesMoved(MMSet* s, MMEvent*) override { hit("M", idsOf(s)); }
    void mmTouchesEnded(MMSet* s, MMEvent*) override { hit("E", idsOf(s)); }
    void mmTouchesCancelled(MMSet* s, MMEvent*) override { hit("C", idsOf(s)); }

    // Runs after logging, with the phase letter.
    std::function<void(const std::string&)> action;
    std::set<int> m_claims;

private:
    void hit(const char* phase, const std::string& ids)
    {
        g_log.push_back(m_name + ":" + phase + ids);
        if (action) {
            auto fn = action;  // the action may replace itself
            fn(phase);
        }
    }
    std::string m_name;
};

// Not an MMObject: cannot be kept alive by a handler.
class PlainDelegate : public MMTargetedTouchDelegate {
public:
    bool mmTouchBegan(MMTouch*, MMEvent*) override
    {
        g_log.push_back("plain");
        return true;
    }
};

std::string joined()
{
    std::string s;
    for (const std::string& x : g_log) s += (s.empty() ? "" : " ") + x;
    g_log.clear();
    return s;
}

class TouchDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        d = new MMTouchDispatcher();
        d->init();
        // A set walks its members by address; ids follow that order so the
        // logs of multi-touch events are fixed.
        for (int i = 0; i < 3; ++i) touches.push_back(new MMTouch());
        std::sort(touches.begin(), touches.end());
        for (int id = 1; id <= 3; ++id) touches[id - 1]->setTouchInfo(id, 10.0f * id, 20.0f * id);
    }
    void TearDown() override
    {
        d->release();
        for (MMTouch* t : touches) t->release();
        for (Probe* p : probes) p->release();
        MMPoolManager::purgePoolManager();
    }

    Probe* probe(const char* name, std::set<int> claims = {})
    {
        probes.push_back(new Probe(name, std::move(claims)));
        return probes.back();
    }

    // phase: 'b', 'm', 'e' or 'c'; ids: the touches of the event.
    std::string send(char phase, const std::vector<int>& ids)
    {
        MMSet* set = new MMSet();
        for (int id : ids) set->addObject(touches[id - 1]);
        switch (phase) {
        case 'b': d->touchesBegan(set, nullptr); break;
        case 'm': d->touchesMoved(set, nullptr); break;
        case 'e': d->touchesEnded(set, nullptr); break;
        default: d->touchesCancelled(set, nullptr); break;
        }
        set->release();
        return joined();
    }

    MMTouchDispatcher* d = nullptr;
    std::vector<MMTouch*> touches;
    std::vector<Probe*> probes;
};

TEST_F(TouchDispatch, PrioritiesClaimsAndSwallowing)
{
    struct Reg { const char* name; bool targeted; int priority; bool swallows; std::set<int> claims; };
    struct Step { char phase; std::vector<int> ids; const char* expected; };
    struct Case { const char* name; std::vector<Reg> regs; std::vector<Step> steps; } cases[] = {
        {"a swallowed claim never reaches the later handler",
         {{"low", true, -128, true, {1}}, {"zero", true, 0, true, {2}}},
         {{'b', {1}, "low:b1"},
          {'b', {2}, "low:b2 zero:b2"},
          {'m', {1}, "low:m1"},
          {'m', {2}, "zero:m2"},
          {'e', {1}, "low:e1"},
          {'c', {2}, "zero:c2"},
          {'m', {1}, ""}}},
        {"equal priorities: the newest is asked first",
         {{"A", true, 0, true, {}}, {"B", true, 0, true, {}}, {"C", true, -1, true, {}}},
         {{'b', {1}, "C:b1 B:b1 A:b1"}}},
        {"a claim without swallowing lets the next handler claim too",
         {{"A", true, -1, false, {1}}, {"B", true, 0, true, {1}}},
         {{'b', {1}, "A:b1 B:b1"}, {'m', {1}, "A:m1 B:m1"}, {'e', {1}, "A:e1 B:e1"}}},
        {"standard handlers get what was not swallowed",
         {{"T", true, 0, true, {1}}, {"S", false, 0, false, {}}, {"S2", false, -5, false, {}}},
         {{'b', {1, 2}, "T:b1 T:b2 S2:B2 S:B2"},
          {'m', {1, 2}, "T:m1 S2:M2 S:M2"},
          {'m', {1}, "T:m1"},
          {'e', {1, 2}, "T:e1 S2:E2 S:E2"}}},
        {"without targeted handlers the set goes as it is",
         {{"S", false, 0, false, {}}},
         {{'b', {1, 2, 3}, "S:B123"}, {'c', {2}, "S:C2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->removeAllDelegates();
        for (const Reg& r : c.regs) {
            Probe* p = probe(r.name, r.claims);
            if (r.targeted) {
                d->addTargetedDelegate(p, r.priority, r.swallows);
            } else {
                d->addStandardDelegate(p, r.priority);
            }
        }
        for (const Step& s : c.steps) EXPECT_EQ(send(s.phase, s.ids), s.expected) << s.phase;
    }
}

// A claim the dispatcher's check takes back: the claimer is told the touch
// is cancelled, and the touch, its moves and its end reach nobody else (not
// the next handler that would claim it, not the standard handlers); other
// touches go as before, and so does the same touch object once it ended.
TEST_F(TouchDispatch, AClaimTakenBackLeavesTheTouchToNobody)
{
    class Refuse : public MMObject, public MMTouchClaimCheck {
    public:
        MMTouchDelegate* fresh = nullptr;
        bool allowsClaim(MMTouch* touch, MMTouchHandler* handler) override
        {
            return touch->getID() != 1 || handler->getDelegate() != fresh;
        }
    };
    Probe* fresh = probe("fresh", {1});
    Probe* under = probe("under", {1, 2});
    Probe* standard = probe("S");
    d->addTargetedDelegate(fresh, -1, true);
    d->addTargetedDelegate(under, 0, true);
    d->addStandardDelegate(standard, 0);
    auto* check = new Refuse();
    check->fresh = fresh;
    d->setClaimCheck(check);
    check->release();

    EXPECT_EQ(send('b', {1, 2, 3}), "fresh:b1 fresh:c1 fresh:b2 under:b2 fresh:b3 under:b3 S:B3");
    EXPECT_EQ(send('m', {1, 2, 3}), "under:m2 S:M3");
    EXPECT_EQ(send('e', {1, 2, 3}), "under:e2 S:E3");
    d->setClaimCheck(nullptr);
    EXPECT_EQ(send('b', {1}), "fresh:b1");
    EXPECT_EQ(send('e', {1}), "fresh:e1");
}

// A claim taken back where a list claimed the touch first without
// swallowing it (a list at -512 over its rows at -139): the list is told the
// touch is cancelled too, before the refused row, so it holds no touch that
// never ends and takes the next one as a first finger. Claims taken back as
// a touch ends make every holder, and the standard handlers it reaches, see
// it cancelled instead of ended.
TEST_F(TouchDispatch, AClaimTakenBackEndsTheTouchForEveryHandlerThatClaimedIt)
{
    class Check : public MMObject, public MMTouchClaimCheck {
    public:
        MMTouchDelegate* refused = nullptr;
        std::set<int> endsRefused;
        bool allowsClaim(MMTouch* touch, MMTouchHandler* handler) override
        {
            return touch->getID() != 1 || handler->getDelegate() != refused;
        }
        bool allowsEnd(MMTouch* touch) override { return endsRefused.count(touch->getID()) == 0; }
    };
    Probe* list = probe("list", {1, 2, 3});
    Probe* row = probe("row", {1, 3});
    Probe* standard = probe("S");
    d->addTargetedDelegate(row, -139, true);
    d->addTargetedDelegate(list, -512, false);
    d->addStandardDelegate(standard, 0);
    auto* check = new Check();
    check->refused = row;
    check->endsRefused = {2, 3};
    d->setClaimCheck(check);
    check->release();

    EXPECT_EQ(send('b', {1}), "list:b1 row:b1 list:c1 row:c1");
    EXPECT_EQ(send('m', {1}), "");
    EXPECT_EQ(send('e', {1}), "");
    EXPECT_TRUE(static_cast<MMTargetedTouchHandler*>(d->findHandler(list))->getClaimedTouches()->count() == 0)
        << "the list still holds the refused touch";

    EXPECT_EQ(send('b', {2, 3}), "list:b2 row:b2 list:b3 row:b3 S:B2");
    EXPECT_EQ(send('m', {2, 3}), "list:m2 list:m3 row:m3 S:M2");
    EXPECT_EQ(send('e', {2, 3}), "list:c2 list:c3 row:c3 S:C2");

    check->endsRefused.clear();
    EXPECT_EQ(send('b', {2}), "list:b2 row:b2 S:B2");
    EXPECT_EQ(send('e', {2}), "list:e2 S:E2");
    d->setClaimCheck(nullptr);
}

TEST_F(TouchDispatch, RegistrationChangesInsideCallbacksWaitForTheDispatchEnd)
{
    Probe* a = probe("A", {1, 2});
    Probe* b = probe("B", {1, 2});
    Probe* n = probe("N", {2});
    d->addTargetedDelegate(a, -1, false);
    d->addTargetedDelegate(b, 0, false);

    // A adds N while touch 1 begins: N only takes part from the next phase.
    a->action = [&](const std::string& phase) {
        if (phase == "b") d->addTargetedDelegate(n, -10, false);
    };
    EXPECT_EQ(send('b', {1}), "A:b1 B:b1");
    a->action = nullptr;
    EXPECT_EQ(send('m', {1}), "A:m1 B:m1");  // N never claimed touch 1
    EXPECT_EQ(send('b', {2}), "N:b2 A:b2 B:b2");

    // A removes itself when touch 1 ends; B still gets the end in this dispatch.
    a->action = [&](const std::string& phase) {
        if (phase == "e") d->removeDelegate(a);
    };
    EXPECT_EQ(send('e', {1}), "A:e1 B:e1");
    EXPECT_EQ(d->findHandler(a), nullptr);
    // A still held touch 2 and never hears of it again.
    EXPECT_EQ(send('e', {2}), "N:e2 B:e2");

    // Removing and re-adding inside one dispatch keeps the old registration.
    d->addTargetedDelegate(a, -1, false);
    a->action = [&](const std::string& phase) {
        d->removeDelegate(a);
        d->addTargetedDelegate(a, 100, true);
    };
    EXPECT_EQ(send('b', {3}), "N:b3 A:b3 B:b3");
    a->action = nullptr;
    ASSERT_NE(d->findHandler(a), nullptr);
    EXPECT_EQ(d->findHandler(a)->getPriority(), -1);

    // Registering again outside a dispatch is ignored, priority included.
    d->addTargetedDelegate(a, 50, true);
    EXPECT_EQ(d->findHandler(a)->getPriority(), -1);

    // Remove-all from a callback: the dispatch finishes, then nobody is left.
    n->action = [&](const std::string&) { d->removeAllDelegates(); };
    EXPECT_EQ(send('b', {1}), "N:b1 A:b1 B:b1");
    EXPECT_EQ(send('b', {2}), "");
}

TEST_F(TouchDispatch, TouchFedInFromACallbackKeepsChangesQueued)
{
    Probe* a = probe("A", {1, 2});
    Probe* b = probe("B", {1, 2});
    d->addTargetedDelegate(a, 0, false);
    d->addTargetedDelegate(b, 1, false);
    // While touch 1 begins, A feeds touch 2 in and, inside that, removes B.
    a->action = [&](const std::string& phase) {
        if (phase != "b") return;
        a->action = [&](const std::string&) { d->removeDelegate(b); };
        MMSet* inner = new MMSet();
        inner->addObject(touches[1]);
        d->touchesBegan(inner, nullptr);
        inner->release();
        a->action = nullptr;
    };
    // The inner dispatch ends first, but B goes only when the outer one ends.
    EXPECT_EQ(send('b', {1}), "A:b1 A:b2 B:b2 B:b1");
    EXPECT_EQ(d->findHandler(b), nullptr);
    EXPECT_EQ(send('e', {1, 2}), "A:e1 A:e2");
}

TEST_F(TouchDispatch, DispatchSwitchedOffDropsPhases)
{
    Probe* a = probe("A", {1});
    d->addTargetedDelegate(a, 0, true);
    EXPECT_EQ(send('b', {1}), "A:b1");
    d->setDispatchEvents(false);
    EXPECT_EQ(send('e', {1}), "");
    d->setDispatchEvents(true);
    // The stale claim is still there; a new touch is claimed as usual.
    EXPECT_EQ(send('b', {1}), "A:b1");
    EXPECT_EQ(send('e', {1}), "A:e1");
}

TEST_F(TouchDispatch, HandlersKeepTheirDelegatesAlive)
{
    Probe* a = probe("A", {1});
    const unsigned int before = a->retainCount();
    d->addTargetedDelegate(a, 0, true);
    d->addStandardDelegate(a, 0);
    MMPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a->retainCount(), before + 2);
    d->removeDelegate(a);
    EXPECT_EQ(d->findHandler(a), nullptr);
    MMPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a->retainCount(), before);

    // A delegate that is not an object cannot be kept alive: refused, no crash.
    PlainDelegate plain;
    d->addTargetedDelegate(&plain, 0, true);
    d->addStandardDelegate(&plain, 0);
    EXPECT_EQ(d->findHandler(&plain), nullptr);
    EXPECT_EQ(send('b', {2}), "");
    d->removeDelegate(&plain);
    d->removeDelegate(nullptr);
}

TEST(MMTouch, KeepsStartAndPreviousPoints)
{
    MMTouch* t = new MMTouch();
    t->setTouchInfo(4, 1, 2);
    t->setTouchInfo(4, 3, 4);
    t->setTouchInfo(4, 5, 6);
    EXPECT_EQ(t->getID(), 4);
    EXPECT_TRUE(t->getStartLocationInView().equals(MMPoint(1, 2)));
    EXPECT_TRUE(t->getPreviousLocationInView().equals(MMPoint(3, 4)));
    EXPECT_TRUE(t->getLocationInView().equals(MMPoint(5, 6)));
    t->release();
}

}  // namespace
