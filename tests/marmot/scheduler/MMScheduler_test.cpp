/*
 * Drives a scheduler by hand with fixed deltas and checks which timer and per-frame callbacks run,
 * in what order and with what elapsed time. Probe targets write their calls to a log and can run a
 * lambda inside a callback, so schedules change in the middle of a tick; join and run turn the log
 * into text that is compared whole. Retain counts show ownership: new gives the test one reference
 * and the scheduler holds its own while a target is scheduled, so a count of 1 means the scheduler
 * has let go. A timer's first tick only starts its clock, so no timer fires before tick 2.
 */
#include "marmot/MMScheduler.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/support/MMNotificationCenter.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using marmot::MMObject;
using marmot::MMScheduler;
using marmot::SEL_SCHEDULE;

namespace {

// A target whose three timer selectors and per-frame update log their calls
// and may run a scripted action (the re-entrant part of a case).
class Probe : public MMObject {
public:
    // The log is borrowed and must outlive the probe. It may be null, and then calls are recorded
    // in args alone.
    Probe(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void a(float dt) { hit("a", dt); }
    void b(float dt) { hit("b", dt); }
    void c(float dt) { hit("c", dt); }
    void update(float dt) override { hit("u", dt); }

    // Receives the bare selector letter, such as "a", while the log gets the full tag, such as
    // "p.a".
    std::function<void(const std::string&)> onCall;
    // Deltas of the timers and of update go into one list in call order, so tests that mix them
    // must know which came last.
    std::vector<float> args;

private:
    // Shared by all four callbacks. The call is recorded before onCall runs, so it stays in the
    // log even when the action unschedules this very target.
    void hit(const char* what, float dt)
    {
        const std::string tag = m_name + "." + what;
        if (m_log) m_log->push_back(tag);
        args.push_back(dt);
        // Stays the last statement: the action may make the scheduler drop its references, and no
        // member is touched after it returns.
        if (onCall) onCall(what);
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// A timer is identified by selector and target together, so the same constant serves p and q
// without the two timers getting mixed up.
const SEL_SCHEDULE kA = schedule_selector(Probe::a);
const SEL_SCHEDULE kB = schedule_selector(Probe::b);
const SEL_SCHEDULE kC = schedule_selector(Probe::c);

// Puts one space between entries and returns an empty string for an empty log.
std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

// Ticks and returns what was logged per tick, ticks separated by " | ".
std::string run(MMScheduler& s, std::vector<std::string>& log, int ticks, float dt)
{
    // A tick without calls adds empty text but keeps its separator: two ticks of which only the
    // second logs "p.a" give " | p.a".
    std::string out;
    for (int i = 0; i < ticks; ++i) {
        log.clear();
        s.update(dt);
        out += (i ? " | " : "") + join(log);
    }
    return out;
}

TEST(MMTimer, FiringTable)
{
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        int ticks;
        std::vector<int> firesAt;         // 1-based tick numbers, dt 0.25 each
        std::vector<float> elapsedArgs;
    } cases[] = {
        // The first tick only starts the clock.
        {"every second", 1.0f, marmot::kMMRepeatForever, 0, 10, {5, 9}, {1.0f, 1.0f}},
        {"interval 0 fires every tick from the second", 0, marmot::kMMRepeatForever, 0, 4, {2, 3, 4}, {0.25f, 0.25f, 0.25f}},
        {"repeat 2 fires three times", 0.5f, 2, 0, 12, {3, 5, 7}, {0.5f, 0.5f, 0.5f}},
        {"once after a delay", 0, 0, 1.0f, 12, {5}, {1.0f}},
        // The overshoot past the delay carries into the next interval.
        {"delay then every 0.5", 0.5f, marmot::kMMRepeatForever, 0.4f, 8, {3, 5, 7}, {0.5f, 0.6f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MMScheduler s;
        Probe* p = new Probe("p", nullptr);
        std::vector<int> fired;
        int tick = 0;
        // Captures tick by reference, so it stores the number of the tick that is running when the
        // timer fires.
        p->onCall = [&](const std::string&) { fired.push_back(tick); };
        s.scheduleSelector(kA, p, c.interval, c.repeat, c.delay, false);
        for (tick = 1; tick <= c.ticks; ++tick) s.update(0.25f);
        EXPECT_EQ(fired, c.firesAt);
        // Stops here on a size mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(p->args.size(), c.elapsedArgs.size());
        for (size_t i = 0; i < p->args.size(); ++i) EXPECT_NEAR(p->args[i], c.elapsedArgs[i], 1e-5f) << i;
        // A spent timer has let go of its target.
        if (c.repeat != marmot::kMMRepeatForever) {
            // Only finite timers are checked, since one that repeats forever still holds its
            // target at this point.
            EXPECT_EQ(p->retainCount(), 1u);
        }
        p->release();
    }
}

TEST(MMTimer, OneSecondAtThirtyFramesCountsFromTheSecondTick)
{
    MMScheduler s;
    Probe* p = new Probe("p", nullptr);
    int tick = 0, firstFire = 0;
    // Keeps only the first firing; tick numbers start at 1, so 0 can mean that it has not fired
    // yet.
    p->onCall = [&](const std::string&) {
        if (!firstFire) firstFire = tick;
    };
    s.scheduleSelector(kA, p, 1.0f, false);
    for (tick = 1; tick <= 40 && !firstFire; ++tick) s.update(1.0f / 30);
    // 30 counted ticks (2..31) make a second; rounding may need a 32nd.
    EXPECT_GE(firstFire, 31);
    EXPECT_LE(firstFire, 32);
    ASSERT_FALSE(p->args.empty());
    // The callback gets the time really summed up, not the nominal interval, and a timer must
    // never fire early.
    EXPECT_GE(p->args[0], 1.0f);
    p->release();
}

// The actions run inside the scheduler's walk over its timers, where a careless removal would skip
// a neighbour or use a freed entry. The timers have interval 0, so tick 1 is silent, tick 2 fires
// and runs the action, and tick 3 shows what is left. That is why the expected texts start with "
// | ".
TEST(MMScheduler, TimersChangedFromTheirOwnCallbacks)
{
    struct Case {
        const char* name;
        bool withC;  // p has a third timer c
        // Runs for each of p's callbacks on tick 2 (the first that fires).
        std::function<void(MMScheduler&, Probe*, Probe*, const std::string&)> act;
        const char* expected;
    } cases[] = {
        {"a removes itself; b and c still run", true,
         [](MMScheduler& s, Probe* p, Probe*, const std::string& w) {
             if (w == "a") s.unscheduleSelector(kA, p);
         },
         " | p.a p.b p.c q.a | p.b p.c q.a"},
        {"b removes the earlier a; c is not skipped", true,
         [](MMScheduler& s, Probe* p, Probe*, const std::string& w) {
             if (w == "b") s.unscheduleSelector(kA, p);
         },
         " | p.a p.b p.c q.a | p.b p.c q.a"},
        {"b removes the later c", true,
         [](MMScheduler& s, Probe* p, Probe*, const std::string& w) {
             if (w == "b") s.unscheduleSelector(kC, p);
         },
         " | p.a p.b q.a | p.a p.b q.a"},
        {"a removes all of its own target", true,
         [](MMScheduler& s, Probe* p, Probe*, const std::string& w) {
             if (w == "a") s.unscheduleAllForTarget(p);
         },
         " | p.a q.a | q.a"},
        {"a removes the other target", true,
         [](MMScheduler& s, Probe*, Probe* q, const std::string& w) {
             if (w == "a") s.unscheduleAllForTarget(q);
         },
         " | p.a p.b p.c | p.a p.b p.c"},
        {"a removes everything", true,
         [](MMScheduler& s, Probe*, Probe*, const std::string& w) {
             if (w == "a") s.unscheduleAll();
         },
         " | p.a | "},
        {"a adds a timer to its own target; it starts its clock in the same tick", false,
         [](MMScheduler& s, Probe* p, Probe*, const std::string& w) {
             // The walk still reaches the new timer on tick 2, which starts its clock, so it fires
             // on tick 3. Were it first visited on tick 3, p.c would be missing from the expected
             // text.
             if (w == "a") s.scheduleSelector(kC, p, 0, false);
         },
         " | p.a p.b q.a | p.a p.b p.c q.a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        MMScheduler s;
        Probe* p = new Probe("p", &log);
        Probe* q = new Probe("q", &log);
        int tick = 0;
        p->onCall = [&](const std::string& w) {
            // Limits the action to tick 2, so tick 3 shows its lasting effect and not a second
            // change.
            if (tick == 2) c.act(s, p, q, w);
        };
        s.scheduleSelector(kA, p, 0, false);
        s.scheduleSelector(kB, p, 0, false);
        if (c.withC) s.scheduleSelector(kC, p, 0, false);
        s.scheduleSelector(kA, q, 0, false);
        std::string out;
        for (tick = 1; tick <= 3; ++tick) {
            log.clear();
            s.update(0.1f);
            out += (tick > 1 ? " | " : "") + join(log);
        }
        EXPECT_EQ(out, c.expected);
        // Drops whatever a case left scheduled, so the counts below prove that each reference the
        // scheduler took was given back.
        s.unscheduleAll();
        EXPECT_EQ(p->retainCount(), 1u);
        EXPECT_EQ(q->retainCount(), 1u);
        p->release();
        q->release();
    }
}

// Lower numbers run first and equal priorities keep the order of registration, so n1 comes before
// n1b. INT_MIN is included because it is the lowest value an int can hold and must still sort to
// the front.
TEST(MMScheduler, UpdatesRunByPriority)
{
    std::vector<std::string> log;
    MMScheduler s;
    struct Reg { const char* name; int priority; } regs[] = {
        {"p5", 5}, {"n1", -1}, {"z1", 0}, {"n5", -5}, {"z2", 0}, {"min", INT_MIN}, {"p1", 1}, {"n1b", -1}, {"p5b", 5},
    };
    std::vector<Probe*> probes;
    for (const Reg& r : regs) {
        probes.push_back(new Probe(r.name, &log));
        s.scheduleUpdateForTarget(probes.back(), r.priority, false);
    }
    // A second registration keeps the first priority and place.
    s.scheduleUpdateForTarget(probes[0], -100, false);

    log.clear();
    s.update(0.1f);
    EXPECT_EQ(join(log), "min.u n5.u n1.u n1b.u z1.u z2.u p1.u p5.u p5b.u");

    // The limit itself is included: z1 and z2 with priority 0 go along with the positive ones.
    s.unscheduleAllWithMinPriority(0);
    log.clear();
    s.update(0.1f);
    EXPECT_EQ(join(log), "min.u n5.u n1.u n1b.u");

    // Again inclusive, so both entries with priority -1 go and only -5 and INT_MIN are left.
    s.unscheduleAllWithMinPriority(-1);
    log.clear();
    s.update(0.1f);
    EXPECT_EQ(join(log), "min.u n5.u");

    s.unscheduleAll();
    log.clear();
    s.update(0.1f);
    EXPECT_EQ(join(log), "");
    for (Probe* p : probes) {
        EXPECT_EQ(p->retainCount(), 1u);
        p->release();
    }
}

// Removal during a tick only marks an entry: a marked one that has not run yet is passed over, as
// c is, and the reference is dropped at the end of the tick. Scheduling a marked target again
// takes the mark off, so b runs on both ticks.
TEST(MMScheduler, UpdateRemovedDuringTheTickGoesAtItsEnd)
{
    std::vector<std::string> log;
    MMScheduler s;
    Probe* a = new Probe("a", &log);
    Probe* b = new Probe("b", &log);
    Probe* c = new Probe("c", &log);
    s.scheduleUpdateForTarget(a, 0, false);
    s.scheduleUpdateForTarget(b, 0, false);
    s.scheduleUpdateForTarget(c, 0, false);

    // a removes itself and the later c; b removes then revives itself.
    a->onCall = [&](const std::string&) {
        s.unscheduleUpdateForTarget(a);
        s.unscheduleUpdateForTarget(c);
        // One reference is the test's and one the scheduler's, so the object whose update is
        // running cannot be freed under it.
        EXPECT_EQ(a->retainCount(), 2u);  // still held until the tick ends
    };
    b->onCall = [&](const std::string&) {
        s.unscheduleUpdateForTarget(b);
        s.scheduleUpdateForTarget(b, 7, false);
    };
    EXPECT_EQ(run(s, log, 2, 0.1f), "a.u b.u | b.u");
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 2u);
    s.unscheduleUpdateForTarget(b);  // outside a tick: at once
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
    c->release();
}

// Checks that paused ticks add no time. The timer has counted 0.5 s before the pause, the eight
// paused ticks of 0.25 s are ignored, and two more after resuming bring it to 1.0.
TEST(MMScheduler, PauseKeepsTheElapsedTime)
{
    std::vector<std::string> log;
    MMScheduler s;
    Probe* p = new Probe("p", &log);
    s.scheduleSelector(kA, p, 1.0f, false);
    s.scheduleUpdateForTarget(p, 0, false);

    s.update(0.25f);  // starts the clock
    s.update(0.25f);
    s.update(0.25f);  // 0.5 s counted
    s.pauseTarget(p);
    EXPECT_TRUE(s.isTargetPaused(p));
    EXPECT_EQ(run(s, log, 8, 0.25f), " |  |  |  |  |  |  | ");
    s.resumeTarget(p);
    EXPECT_FALSE(s.isTargetPaused(p));
    // Within a tick the per-frame update comes before the timer, which also makes the timer's
    // value the last one in args.
    EXPECT_EQ(run(s, log, 2, 0.25f), "p.u | p.u p.a");
    EXPECT_FLOAT_EQ(p->args.back(), 1.0f);

    // A new target can start paused; an existing element keeps its own flag.
    Probe* q = new Probe("q", &log);
    s.scheduleSelector(kA, q, 0, true);
    s.scheduleSelector(kB, q, 0, false);
    EXPECT_TRUE(s.isTargetPaused(q));
    s.unscheduleAll();
    p->release();
    q->release();
}

// The second call finds the same selector and target and takes over just the interval. Tick 2 then
// reaches 0.25 and fires once. With the old interval the value would be 0.5, and with the new
// repeat there would be six calls in the ten ticks.
TEST(MMScheduler, RescheduleOnlyChangesTheInterval)
{
    MMScheduler s;
    Probe* p = new Probe("p", nullptr);
    s.scheduleSelector(kA, p, 0.5f, 0, 0, false);         // fires once
    s.scheduleSelector(kA, p, 0.25f, 5, 0, false);        // new repeat is ignored
    EXPECT_EQ(p->retainCount(), 2u);                      // one table entry
    for (int i = 0; i < 10; ++i) s.update(0.25f);
    ASSERT_EQ(p->args.size(), 1u);
    EXPECT_FLOAT_EQ(p->args[0], 0.25f);                   // with the new interval
    EXPECT_EQ(p->retainCount(), 1u);
    p->release();
}

// Each call must return without effect, and the final count of 1 shows that p was neither retained
// nor released on the way.
TEST(MMScheduler, IgnoresNullsAndUnknownTargets)
{
    MMScheduler s;
    Probe* p = new Probe("p", nullptr);
    s.unscheduleSelector(kA, nullptr);
    s.unscheduleSelector(nullptr, p);
    s.unscheduleSelector(kA, p);
    s.unscheduleUpdateForTarget(nullptr);
    s.unscheduleUpdateForTarget(p);
    s.unscheduleAllForTarget(nullptr);
    s.unscheduleAllForTarget(p);
    s.pauseTarget(nullptr);
    EXPECT_EQ(p->retainCount(), 1u);
    p->release();
}

TEST(MMScheduler, TimeScaleMultipliesDelta)
{
    MMScheduler s;
    Probe* p = new Probe("p", nullptr);
    s.setTimeScale(2.0f);
    s.scheduleUpdateForTarget(p, 0, false);
    // One tick is enough, as per-frame updates have no clock to start: 0.25 times the scale 2
    // arrives as 0.5.
    s.update(0.25f);
    ASSERT_EQ(p->args.size(), 1u);
    EXPECT_FLOAT_EQ(p->args[0], 0.5f);
    s.unscheduleAll();
    p->release();
}

// A target only the scheduler holds, whose destructor unschedules another
// target: freeing it after its own emptied run must not disturb the walk.
class Owner : public Probe {
public:
    // Both pointers are borrowed, so the scheduler and the other target must still exist when this
    // object is destroyed.
    Owner(MMScheduler* s, MMObject* other, std::vector<std::string>* log)
        : Probe("owner", log), m_s(s), m_other(other) {}
    ~Owner() override
    {
        m_s->unscheduleAllForTarget(this);  // its own destructor: must be harmless
        m_s->unscheduleAllForTarget(m_other);
    }

private:
    MMScheduler* m_s;
    MMObject* m_other;
};

TEST(MMScheduler, TargetFreedWhenItsTimersEnd)
{
    std::vector<std::string> log;
    MMScheduler s;
    Probe* next = new Probe("next", &log);
    Owner* owner = new Owner(&s, next, &log);
    s.scheduleSelector(kA, owner, 0, 0, 0, false);  // fires once, on tick 2
    s.scheduleSelector(kA, next, 0, false);
    owner->release();  // the scheduler is its only owner now
    // The log still has next.a on tick 2, so the owner is destroyed after next had its turn. Its
    // destructor then unschedules next, which leaves tick 3 empty.
    EXPECT_EQ(run(s, log, 3, 0.1f), " | owner.a next.a | ");
    EXPECT_EQ(next->retainCount(), 1u);
    next->release();
}

// A class whose engine-object base comes second, after an interface of its
// own: every callback must still reach its methods with its own object.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void heard() {}
};

// With Listener first, the MMObject part does not start at the object's own address. Callbacks
// stored as MMObject methods must therefore adjust the pointer back before they call.
class SecondBase : public Listener, public MMObject {
public:
    void tick(float) { calls.push_back("tick " + name); }
    void called() { calls.push_back("call " + name); }
    void notified(MMObject*) { calls.push_back("note " + name); }

    // Its text goes into each logged call, so a callback run with a wrongly adjusted pointer would
    // show up in the comparison.
    std::string name = "mine";
    std::vector<std::string> calls;
};

TEST(MMScheduler, CallbacksReachAClassWhoseEngineBaseIsNotFirst)
{
    SecondBase* target = new SecondBase();
    MMScheduler s;
    s.scheduleSelector(schedule_selector(SecondBase::tick), target, 0, false);
    s.update(0.1f);
    // The first tick starts the clock of the timer and this second one fires it.
    s.update(0.1f);
    s.unscheduleAllForTarget(target);

    marmot::MMCallFunc* call = marmot::MMCallFunc::create(target, callfunc_selector(SecondBase::called));
    call->execute();

    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(target, callfuncO_selector(SecondBase::notified), "second-base", nullptr);
    centre->postNotification("second-base");
    // The centre is shared and outlives the test, so it must not keep an observer that is about to
    // be released.
    centre->removeObserver(target, "second-base");

    EXPECT_EQ(join(target->calls), "tick mine call mine note mine");
    target->release();
}

}  // namespace
