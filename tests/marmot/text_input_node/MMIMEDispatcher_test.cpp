/*
 * Checks how MMIMEDispatcher hands the input method from one delegate to another, and where text
 * and keyboard notices go. Each Field writes the callbacks it receives to one shared log, and
 * joined() turns that log into a single string, so a comparison covers both which callbacks ran
 * and their order. Delegates register by being constructed and leave by being destroyed; attaching
 * is a separate step, which at most one of them holds at a time. The dispatcher is a shared
 * object, so the fixture purges it around each test.
 */
#include "marmot/text_input_node/MMIMEDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "marmot/text_input_node/MMIMEDelegate.h"

using namespace marmot;

namespace {

// Shared by all Fields, so that callbacks of different delegates keep their relative order.
std::vector<std::string> g_log;

class Field : public MMIMEDelegate {
public:
    Field(std::string name, bool canAttach, bool canDetach)
        : m_canAttach(canAttach), m_canDetach(canDetach), m_name(std::move(name)) {}

    bool m_canAttach;
    bool m_canDetach;
    std::string text;

protected:
    // The comma operator logs the question first, then returns the flag, so a refusal is logged
    // too.
    bool canAttachWithIME() override { return log("canAttach"), m_canAttach; }
    bool canDetachWithIME() override { return log("canDetach"), m_canDetach; }
    void didAttachWithIME() override { log("didAttach"); }
    void didDetachWithIME() override { log("didDetach"); }
    // Takes exactly len bytes and checks nothing: a null pointer with a length must be stopped by
    // the dispatcher before it gets here.
    void insertText(const char* t, int len) override { text.append(t, len); }
    void deleteBackward() override
    {
        if (!text.empty()) text.pop_back();
    }
    const char* getContentText() override { return text.c_str(); }
    void keyboardWillShow(MMIMEKeyboardNotificationInfo&) override { log("willShow"); }
    void keyboardDidHide(MMIMEKeyboardNotificationInfo&) override { log("didHide"); }

private:
    void log(const char* what) { g_log.push_back(m_name + ":" + what); }
    std::string m_name;
};

// Keeps every default: can never attach.
class DefaultDelegate : public MMIMEDelegate {};

// Empties the log as it reads it, so each call returns only what happened since the previous one.
std::string joined()
{
    std::string s;
    for (const std::string& x : g_log) s += (s.empty() ? "" : " ") + x;
    g_log.clear();
    return s;
}

class IME : public ::testing::Test {
protected:
    // The purge comes before the pointer is fetched, since ime would otherwise refer to the purged
    // dispatcher. Fields local to a test body are destroyed before TearDown purges again.
    void SetUp() override
    {
        MMIMEDispatcher::purgeSharedDispatcher();
        g_log.clear();
        ime = MMIMEDispatcher::sharedDispatcher();
    }
    void TearDown() override { MMIMEDispatcher::purgeSharedDispatcher(); }
    MMIMEDispatcher* ime = nullptr;
};

TEST_F(IME, AttachAndDetachRules)
{
    Field a("A", true, false);
    Field b("B", true, true);

    // The steps build on one another: each starts from the attachment and flags the previous one
    // left, so their order matters. In a handover both delegates are asked before either is told,
    // which lets a refusal leave the attachment unchanged. Attaching the delegate that already
    // holds the input runs the whole exchange with itself.
    struct Step { const char* name; std::function<bool()> act; bool result; const char* log; MMIMEDelegate* attached; };
    Step steps[] = {
        {"attach A", [&] { return a.attachWithIME(); }, true, "A:canAttach A:didAttach", &a},
        // A refuses to let go: B is not even asked.
        {"attach B while A holds on", [&] { return b.attachWithIME(); }, false, "A:canDetach", &a},
        {"detach A refused", [&] { return a.detachWithIME(); }, false, "A:canDetach", &a},
        {"detach B (not attached)", [&] { return b.detachWithIME(); }, false, "", &a},
        {"A lets go; B attaches", [&] { a.m_canDetach = true; return b.attachWithIME(); }, true,
         "A:canDetach B:canAttach A:didDetach B:didAttach", &b},
        {"attach B again", [&] { return b.attachWithIME(); }, true,
         "B:canDetach B:canAttach B:didDetach B:didAttach", &b},
        {"detach B", [&] { return b.detachWithIME(); }, true, "B:canDetach B:didDetach", nullptr},
        {"A cannot attach", [&] { a.m_canAttach = false; return a.attachWithIME(); }, false, "A:canAttach", nullptr},
    };
    for (Step& s : steps) {
        EXPECT_EQ(s.act(), s.result) << s.name;
        EXPECT_EQ(joined(), s.log) << s.name;
        EXPECT_EQ(ime->getAttachedDelegate(), s.attached) << s.name;
    }

    DefaultDelegate plain;
    EXPECT_FALSE(plain.attachWithIME());
    EXPECT_FALSE(ime->attachDelegateWithIME(nullptr));
}

TEST_F(IME, TextGoesToTheAttachedDelegateOnly)
{
    Field a("A", true, true);
    Field b("B", true, true);
    ime->dispatchInsertText("lost", 4);
    // With nothing attached the answer is null, not an empty string.
    EXPECT_EQ(ime->getContentText(), nullptr);

    ASSERT_TRUE(b.attachWithIME());
    // Only the first 3 bytes count, giving "hel"; the zero length and the null text add nothing,
    // and the deletion leaves "he".
    ime->dispatchInsertText("hello", 3);
    ime->dispatchInsertText("xyz", 0);
    ime->dispatchInsertText(nullptr, 2);
    ime->dispatchDeleteBackward();
    EXPECT_STREQ(ime->getContentText(), "he");
    EXPECT_EQ(a.text, "");

    // A destroyed attached delegate takes its attachment with it.
    {
        Field c("C", true, true);
        ASSERT_TRUE(c.attachWithIME());
    }
    // The attachment does not fall back to B, which held it before C took over, so the next text
    // reaches nobody.
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    ime->dispatchInsertText("gone", 4);
    EXPECT_EQ(b.text, "he");
}

TEST_F(IME, KeyboardNotificationsReachEveryDelegateNewestFirst)
{
    Field a("A", true, true);
    Field b("B", true, true);
    MMIMEKeyboardNotificationInfo info{};
    ime->dispatchKeyboardWillShow(info);
    EXPECT_EQ(joined(), "B:willShow A:willShow");
    {
        // C refuses to attach but is still notified: notices depend on registration, not on
        // attachment.
        Field c("C", false, false);
        ime->dispatchKeyboardDidHide(info);
        EXPECT_EQ(joined(), "C:didHide B:didHide A:didHide");
    }
    ime->dispatchKeyboardDidHide(info);
    EXPECT_EQ(joined(), "B:didHide A:didHide");

    // Registration is idempotent and removal of strangers does nothing.
    ime->addDelegate(&a);
    // Adding A a second time neither doubles its notice nor moves it ahead of B, as the order
    // below shows.
    ime->removeDelegate(nullptr);
    ime->dispatchKeyboardWillShow(info);
    EXPECT_EQ(joined(), "B:willShow A:willShow");
}

}  // namespace
