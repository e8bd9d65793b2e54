/*
 * Drives the shared notification centre through Listener targets that write each call they receive
 * to g_log. A test registers targets on nc, posts by name and compares the calls, in order, with
 * the text from joined(), which also empties the log for the next comparison. The centre is a
 * singleton, so the fixture purges it around every test to keep registrations from carrying over.
 * The action and onDestroy hooks let a test add, remove or destroy observers in the middle of a
 * post.
 */
#include "marmot/support/MMNotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using marmot::MMNotificationCenter;
using marmot::MMObject;

namespace {

std::vector<std::string> g_log;

// An observer target that logs "<name>:<argument tag>" and may run an action.
class Listener : public MMObject {
public:
    explicit Listener(std::string name) : m_name(std::move(name)) {}
    ~Listener() override
    {
        // Runs in the destructor body, while m_name and the hooks still exist, so the hook may use
        // this object as a whole Listener.
        if (onDestroy) onDestroy(this);
    }

    void onNote(MMObject* arg) { hit(arg, "1"); }
    void onOther(MMObject* arg) { hit(arg, "2"); }

    std::function<void(Listener*)> action;
    std::function<void(Listener*)> onDestroy;

private:
    // Logs first and acts second, so the entry of this call stands before those of a post made by
    // the action. The digit in `which` tells which of the two selectors was called.
    void hit(MMObject* arg, const char* which)
    {
        std::string tag = "-";
        // The cast gives null for a null argument too, so a post without an object is logged as
        // "-".
        if (const Listener* l = dynamic_cast<const Listener*>(arg)) tag = l->m_name;
        g_log.push_back(m_name + which + ":" + tag);
        if (action) {
            // An action that assigns nullptr to itself destroys the stored closure; the copy keeps
            // the running one and its captures alive until it returns.
            auto fn = action;  // the action may replace itself
            fn(this);
        }
    }

public:
    std::string m_name;
};

const marmot::SEL_CallFuncO kNote = callfuncO_selector(Listener::onNote);
const marmot::SEL_CallFuncO kOther = callfuncO_selector(Listener::onOther);

// Returns the entries separated by single spaces and clears the log: "b1:-" and "a1:-" become
// "b1:- a1:-", and no calls at all become "".
std::string joined()
{
    std::string s;
    for (const std::string& x : g_log) s += (s.empty() ? "" : " ") + x;
    g_log.clear();
    return s;
}

class NotificationCenter : public ::testing::Test {
protected:
    void SetUp() override
    {
        MMNotificationCenter::purgeNotificationCenter();
        g_log.clear();
        // Fetched after the purge, since an earlier pointer would refer to the discarded centre.
        nc = MMNotificationCenter::sharedNotificationCenter();
    }
    void TearDown() override
    {
        // The registrations go while their targets are still alive; the releases then give up the
        // references taken by new in make().
        MMNotificationCenter::purgeNotificationCenter();
        for (Listener* l : owned) l->release();
    }
    // The fixture owns the result, so a test must not release it. Tests that destroy a listener
    // early create it with new instead.
    Listener* make(const char* name)
    {
        owned.push_back(new Listener(name));
        return owned.back();
    }

    MMNotificationCenter* nc = nullptr;
    std::vector<Listener*> owned;
};

// An observer without a filter receives every post of its name. One filtered on O receives posts
// of O and posts without an object, and in the latter case is handed O as the argument, hence
// "t1:O" for a null post.
TEST_F(NotificationCenter, ObjectFilterTable)
{
    Listener* o = make("O");
    Listener* p = make("P");
    struct Case { bool filtered; Listener* posted; const char* expected; } cases[] = {
        {false, nullptr, "t1:-"},
        {false, p, "t1:P"},
        {true, nullptr, "t1:O"},
        {true, o, "t1:O"},
        {true, p, ""},
    };
    for (const Case& c : cases) {
        Listener* t = make("t");
        nc->addObserver(t, kNote, "N", c.filtered ? o : nullptr);
        nc->postNotification("N", c.posted);
        EXPECT_EQ(joined(), c.expected) << c.filtered << " " << (c.posted ? c.posted->m_name : "null");
        // Each row makes a new target; one left registered would add its own entry to the rows
        // that follow.
        nc->removeAllObservers(t);
    }
}

TEST_F(NotificationCenter, RegistrationRules)
{
    Listener* a = make("a");
    Listener* b = make("b");
    // b registers first although a was made first, which shows that calls follow the order of
    // registration.
    nc->addObserver(b, kNote, "N", nullptr);
    nc->addObserver(a, kNote, "N", nullptr);
    nc->addObserver(a, kOther, "N", nullptr);  // same target and name: ignored
    nc->addObserver(a, kOther, "M", nullptr);
    nc->addObserver(a, kOther, "n", nullptr);  // names are case-sensitive
    nc->postNotification("N");
    EXPECT_EQ(joined(), "b1:- a1:-");
    EXPECT_TRUE(nc->observerExisted(a, "N"));
    EXPECT_FALSE(nc->observerExisted(b, "M"));

    nc->removeObserver(a, "N");
    nc->postNotification("N");
    EXPECT_EQ(joined(), "b1:-");
    nc->removeObserver(a, "nobody");  // nothing happens

    // Of a's three registrations "N" is already gone, so "M" and "n" are counted; the one left in
    // the centre is b's.
    EXPECT_EQ(nc->removeAllObservers(a), 2);
    EXPECT_EQ(nc->observerCount(), 1u);
    nc->postNotification("unknown");
    EXPECT_EQ(joined(), "");
}

// A post works on the list of observers as it stood at the start. Additions wait for the next post
// and removed observers are still served in this one, while observerExisted() shows a change at
// once.
TEST_F(NotificationCenter, ChangesDuringAPost)
{
    Listener* a = make("a");
    Listener* b = make("b");
    Listener* c = make("c");
    Listener* late = make("late");

    // a adds "late" and removes the later b; b is still called in this post.
    a->action = [&](Listener*) {
        nc->addObserver(late, kNote, "N", nullptr);
        nc->removeObserver(b, "N");
        EXPECT_FALSE(nc->observerExisted(b, "N"));
    };
    // c removes itself while being served.
    c->action = [&](Listener*) { nc->removeObserver(c, "N"); };
    nc->addObserver(a, kNote, "N", nullptr);
    nc->addObserver(b, kNote, "N", nullptr);
    nc->addObserver(c, kNote, "N", nullptr);
    nc->postNotification("N");
    EXPECT_EQ(joined(), "a1:- b1:- c1:-");

    a->action = nullptr;
    nc->postNotification("N");
    EXPECT_EQ(joined(), "a1:- late1:-");

    // A post from inside a callback is delivered completely first.
    a->action = [&](Listener*) {
        a->action = nullptr;
        nc->postNotification("M");
    };
    // c took itself off "N" above, so its entry can only come from the nested post of "M". Its
    // place between a and late shows that the inner post finishes before the outer one goes on.
    nc->addObserver(c, kNote, "M", nullptr);
    nc->postNotification("N");
    EXPECT_EQ(joined(), "a1:- c1:- late1:-");
}

TEST_F(NotificationCenter, DestroyedTargetsAreNeverCalled)
{
    struct Case {
        const char* name;
        bool removesInDestructor;  // the game's screens remove their observers there
        bool destroyDuringPost;
    } cases[] = {
        {"destroyed without removing", false, false},
        {"destroyed by an earlier observer of the same post", false, true},
        {"removes itself in its destructor during the post", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first and last listeners of the previous row live until TearDown and would be called
        // again without this purge.
        MMNotificationCenter::purgeNotificationCenter();
        nc = MMNotificationCenter::sharedNotificationCenter();
        Listener* first = make("first");
        // Not made through make(): this is the only reference, so release() destroys the listener
        // at the chosen moment. That holds only because registering does not retain the target.
        Listener* doomed = new Listener("doomed");
        Listener* last = make("last");
        if (c.removesInDestructor) {
            doomed->onDestroy = [&](Listener* self) { nc->removeAllObservers(self); };
        }
        nc->addObserver(first, kNote, "N", nullptr);
        nc->addObserver(doomed, kNote, "N", nullptr);
        nc->addObserver(doomed, kOther, "M", nullptr);
        nc->addObserver(last, kNote, "N", nullptr);

        if (c.destroyDuringPost) {
            first->action = [&](Listener*) {
                // Makes the action run once, as a second call would release an object that is
                // already gone.
                first->action = nullptr;
                doomed->release();
            };
        } else {
            doomed->release();
        }
        nc->postNotification("N");
        EXPECT_EQ(joined(), "first1:- last1:-");
        // Both registrations of doomed, under "N" and "M", are gone; first and last remain.
        EXPECT_EQ(nc->observerCount(), 2u);
        nc->postNotification("M");
        EXPECT_EQ(joined(), "");
    }
}

TEST_F(NotificationCenter, DestroyedObjectFilterDropsItsObserver)
{
    Listener* t = make("t");
    Listener* other = make("other");
    Listener* filter = new Listener("F");
    nc->addObserver(t, kNote, "N", filter);
    nc->addObserver(other, kNote, "N", nullptr);
    // Destroys the filter while the target t lives on; the registration must still go, because a
    // null post hands over the filter.
    filter->release();
    // Would otherwise pass the freed filter object as the argument.
    nc->postNotification("N");
    EXPECT_EQ(joined(), "other1:-");
    EXPECT_FALSE(nc->observerExisted(t, "N"));
}

TEST_F(NotificationCenter, PurgeDuringAPostFinishesTheSnapshot)
{
    Listener* a = make("a");
    Listener* b = make("b");
    a->action = [&](Listener*) { MMNotificationCenter::purgeNotificationCenter(); };
    nc->addObserver(a, kNote, "N", nullptr);
    nc->addObserver(b, kNote, "N", nullptr);
    nc->postNotification("N");
    EXPECT_EQ(joined(), "a1:- b1:-");
    // nc has pointed to the purged centre since the post, so it is fetched anew before use.
    nc = MMNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(nc->observerCount(), 0u);
}

}  // namespace
