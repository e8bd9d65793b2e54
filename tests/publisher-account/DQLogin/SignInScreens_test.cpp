#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/DQLogin/AccountTableView.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQControlNodes.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"
#include "publisher-account/DaloroUI/DQViewNode.h"
#include "tests/publisher-account/DQLogin/PixelText.h"
#include "tests/publisher-account/PublisherFixture.h"

using namespace marmot;

namespace {

using signintest::describe;

// A page holding the sign-in view in the middle of the screen, as the login
// controller will.
class HostPage : public DQBaseVC {
public:
    explicit HostPage(DQLoginView* view) : m_view(view)
    {
        m_view->retain();
        m_view->setHostController(this);
    }
    ~HostPage() override
    {
        m_view->setHostController(nullptr);
        m_view->release();
    }

    DQViewNode* createView() override
    {
        DQViewNode* page = DQViewNode::create();
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        page->setContentSize(screen);
        loginNode = m_view->createView();
        if (auto* box = dynamic_cast<DQBoxNode*>(loginNode)) box->setLayerCornerRadius(DQViewNode::pt(8));
        loginNode->setPosition(MMPoint((screen.width - loginNode->getContentSize().width) / 2, DQViewNode::pt(120)));
        page->addChild(loginNode);
        return page;
    }

    DQViewNode* loginNode = nullptr;

private:
    DQLoginView* m_view;
};

bool near(const std::array<std::uint8_t, 4>& px, int r, int g, int b, int tolerance = 12)
{
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

MMRect worldBox(MMNode* node)
{
    const MMSize& size = node->getContentSize();
    return MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
}

void collectFields(MMNode* node, std::vector<DQTextFieldNode*>& out)
{
    if (auto* field = dynamic_cast<DQTextFieldNode*>(node)) out.push_back(field);
    if (MMArray* children = node->getChildren())
        for (unsigned int k = 0; k < children->count(); k++) collectFields(static_cast<MMNode*>(children->objectAtIndex(k)), out);
}

// The controls a tap reaches on a view that lie over a text field it shows:
// one line each, naming both boxes. Empty when every shown row is the page's own.
std::vector<std::string> controlsOverFields(DQViewNode* view)
{
    std::vector<std::pair<MMNode*, bool>> areas;
    view->tapAreas(areas);
    std::vector<DQTextFieldNode*> fields;
    collectFields(view, fields);
    std::vector<std::string> found;
    auto text = [](const MMRect& r) {
        return "[" + std::to_string(static_cast<int>(r.origin.x)) + "," + std::to_string(static_cast<int>(r.origin.y)) +
               " " + std::to_string(static_cast<int>(r.size.width)) + "x" + std::to_string(static_cast<int>(r.size.height)) +
               "]";
    };
    for (DQTextFieldNode* field : fields) {
        if (!DQIsShown(field)) continue;
        const MMRect fieldBox = worldBox(field);
        for (const auto& area : areas) {
            if (area.second) continue;  // a view's blank-tap area, under its controls
            const MMRect box = worldBox(area.first);
            const MMRect inner(box.origin.x + 1, box.origin.y + 1, box.size.width - 2, box.size.height - 2);
            if (inner.intersectsRect(fieldBox))
                found.push_back("control " + text(box) + " over the field " + text(fieldBox));
        }
    }
    return found;
}

class SignInScreensTest : public publishertest::DrawnPublisherTest {
protected:
    void SetUp() override
    {
        DrawnPublisherTest::SetUp();
        view = DQLoginView::create();
        view->retain();
        DQLoginViewDelegate delegate;
        delegate.dqLoginViewLoginSuccessLogintime = [this](const std::string&, const std::string& user,
                                                          const std::string&) { results.push_back(user); };
        view->setDelegate(delegate);
        view->setUsingStyle(DQLoginView::kSignIn);
        host = new HostPage(view);
        DQOverlay::shared().present(host);
        frames(3);
    }

    void TearDown() override
    {
        host->release();
        view->release();
        DrawnPublisherTest::TearDown();
    }

    DQOverlayNode* overlay() { return static_cast<DQOverlayNode*>(DQOverlay::shared().root()); }

    // The named child views of the sign-in node, found by the models they draw.
    MMNode* loginNode() { return host->loginNode; }

    // A point of the sign-in view given in points from its top left corner.
    MMPoint inLogin(float x, float y)
    {
        MMNode* node = loginNode();
        return node->convertToWorldSpace(MMPoint(DQViewNode::pt(x), node->getContentSize().height - DQViewNode::pt(y)));
    }

    DQLoginView* view = nullptr;
    HostPage* host = nullptr;
    std::vector<std::string> results;
};

} // namespace

TEST_F(SignInScreensTest, TheSignInPageDrawsAboveTheRunningScene)
{
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(harness->director()->getOverlayNode(), overlay());
    ASSERT_NE(loginNode(), nullptr);
    EXPECT_FLOAT_EQ(loginNode()->getContentSize().width, DQViewNode::pt(300));
    EXPECT_FLOAT_EQ(loginNode()->getContentSize().height, DQViewNode::pt(310));
    screenshot("sign-in");

    // The scene shows around the panel; the panel is white; the confirm button orange.
    EXPECT_TRUE(near(harness->pixel(10, 10), 40, 140, 60)) << describe(harness->pixel(10, 10));
    const MMPoint blank = inLogin(150, 280);
    EXPECT_TRUE(near(pixelAt(blank), 255, 255, 255)) << describe(pixelAt(blank));
    const MMPoint confirm = inLogin(60, 218);
    EXPECT_TRUE(near(pixelAt(confirm), 204, 92, 10, 20)) << describe(pixelAt(confirm));

    // Taps below the page never reach the scene: the overlay takes them.
    tap(MMPoint(10, 10));
    EXPECT_EQ(DQOverlay::shared().topPage(), host);
}

TEST_F(SignInScreensTest, TappingConfirmWithEmptyFieldsShowsTheHud)
{
    tap(inLogin(150, 218));
    ASSERT_EQ(DQOverlay::shared().messages().size(), 1u);
    EXPECT_EQ(DQOverlay::shared().messages()[0].text, "密码不能为空");
    frames(2);
    // The dark HUD box sits in the middle of the screen.
    const MMPoint middle(kWidth / 2.0f, kHeight / 2.0f - DQViewNode::pt(45));
    EXPECT_LT(pixelAt(middle)[0], 60) << describe(pixelAt(middle));
    settleDrawn(2);
    EXPECT_TRUE(service.calls().empty());
    // Gone after 1.5 s.
    frames(50);
    EXPECT_TRUE(DQOverlay::shared().messages().empty());
}

TEST_F(SignInScreensTest, TheDropDownOpensUnderTheUserName)
{
    marmot::MMPlistValue list = marmot::MMPlistValue::makeArray();
    for (const char* name : {"first", "second", "third", "fourth"}) {
        marmot::MMPlistValue entry = marmot::MMPlistValue::makeArray();
        entry.array.push_back(marmot::MMPlistValue::makeString(name));
        entry.array.push_back(marmot::MMPlistValue::makeString(std::string(name) + "-pw"));
        list.array.push_back(entry);
    }
    marmot::MMUserDefaultStore::shared().setValue(kDQAccountsKey, list);

    tap(inLogin(260, 84));
    ASSERT_NE(view->tableView(), nullptr);
    EXPECT_TRUE(view->accuntChange().isSelected());
    frames(12);  // the list has unfolded
    screenshot("sign-in-drop-down");
    const MMPoint inList = inLogin(200, 180);  // between the password box and the button
    EXPECT_TRUE(near(pixelAt(inList), 240, 240, 240)) << describe(pixelAt(inList));
    // Beside the first row, where the password box lies under the list,
    // nothing of the box shows: its grey side borders once showed there as
    // lines a pixel wide on each side of the list.
    for (float y : {130.0f, 140.0f, 150.0f}) {
        for (int out = 1; out <= 4; ++out) {
            for (const MMPoint& at : {MMPoint(inLogin(18, y).x - out, inLogin(18, y).y),
                                      MMPoint(inLogin(282, y).x + out - 1, inLogin(282, y).y)}) {
                const auto px = pixelAt(at);
                EXPECT_TRUE(px[0] >= 232 && px[1] >= 232 && px[2] >= 232)
                    << "the box's border shows beside the list at " << at.x << "," << at.y << ": " << describe(px);
            }
        }
    }

    // The second row is the third account stored.
    tap(inLogin(100, 116 + 42 + 21));
    EXPECT_EQ(view->tableView(), nullptr);
    EXPECT_EQ(view->loginName().text(), "third");
    EXPECT_EQ(view->loginPwd().text(), "third-pw");
    frames(2);
    EXPECT_TRUE(near(pixelAt(inList), 255, 255, 255)) << describe(pixelAt(inList));
}

// Each page shows its own rows only: the account registration page has no
// auth-code row, so nothing of the phone page's (its orange 获取验证码)
// lies over its password field or takes a click there.
TEST_F(SignInScreensTest, EveryPageShowsOnlyItsOwnRows)
{
    // Plain functions, not pointers to members: GCC 12's undefined-behaviour
    // checks of a call through a pointer to member whose object is a member
    // of the fixture (view->*open) load the fixture's `this` for the check
    // on the virtual arm of the call only, and check whatever the register
    // held on the other arm (the sanitizer build stopped at every run).
    struct Page {
        const char* name;
        void (*open)(DQLoginView*);
    };
    const Page pages[] = {{"phone registration", [](DQLoginView* v) { v->phoneRegister(); }},
                          {"account registration", [](DQLoginView* v) { v->accountRegister(); }},
                          {"sign-in", [](DQLoginView* v) { v->backLogin(); }}};
    auto* panel = dynamic_cast<DQViewNode*>(loginNode());
    ASSERT_NE(panel, nullptr);
    for (const Page& page : pages) {
        page.open(view);
        frames(3);
        for (const std::string& finding : controlsOverFields(panel)) ADD_FAILURE() << page.name << ": " << finding;
    }
    // The progress pages: signing in offers 切换账号, registering has no row for it.
    for (const int mode : {DQLoginView::kSigningIn, DQLoginView::kRegistering}) {
        view->setUsingStyle(mode);
        frames(3);
        std::vector<std::pair<MMNode*, bool>> areas;
        panel->tapAreas(areas);
        size_t buttons = 0;
        for (const auto& area : areas) buttons += !area.second;
        EXPECT_EQ(buttons, mode == DQLoginView::kSigningIn ? 1u : 0u) << "mode " << mode;
    }

    // A click on the right end of the account page's password box, where
    // the phone page's button lies, reaches no request for a code.
    view->accountRegister();
    frames(3);
    ASSERT_EQ(view->usingStyle(), DQLoginView::kAccountRegistration);
    const MMPoint pwdBoxEnd = inLogin(276, 140);
    harness->click(pwdBoxEnd.x, kHeight - pwdBoxEnd.y);
    frames(3);
    for (const std::string& text : publishertest::overlayTexts()) ADD_FAILURE() << "a message: " << text;
    EXPECT_TRUE(service.calls().empty()) << service.calls().front().path;
}

TEST_F(SignInScreensTest, TypedTextReachesTheFieldsModel)
{
    tap(inLogin(100, 84));
    EXPECT_TRUE(view->loginName().isFirstResponder());
    harness->textInput("bob");
    frames(2);
    EXPECT_EQ(view->loginName().text(), "bob");
    // The logic's text goes the other way.
    view->loginPwd().setText("secret");
    frames(2);
    view->touchesBegan();
    frames(2);
    EXPECT_FALSE(view->loginName().isFirstResponder());
    EXPECT_EQ(view->loginName().text(), "bob");
    EXPECT_EQ(view->loginPwd().text(), "secret");
}

TEST_F(SignInScreensTest, SigningInLeadsThroughTheProgressPageToTheChooser)
{
    service.addAccount("alice", "pw1");
    for (const char* nickname : {"大号", "小明", "练级号"}) service.addSubAccount("alice", nickname);
    view->loginName().setText("alice");
    view->loginPwd().setText("pw1");
    tap(inLogin(150, 218));
    EXPECT_EQ(view->usingStyle(), DQLoginView::kSigningIn);
    settleDrawn(3);
    EXPECT_FLOAT_EQ(loginNode()->getContentSize().height, DQViewNode::pt(155 + 40 + 30));
    frames(12);
    screenshot("signing-in");

    frames(50);  // the 1.5 s pause
    settleDrawn(6);  // the notice request (no notice to show)
    settleDrawn(6);
    auto* chooser = dynamic_cast<PnvSubNameVC*>(DQOverlay::shared().topPage());
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->dataSource().size(), 3u);
    DQViewNode* chooserNode = overlay()->nodeForPage(chooser);
    ASSERT_NE(chooserNode, nullptr);
    frames(2);
    screenshot("sub-account-chooser");
    EXPECT_TRUE(near(harness->pixel(4, kHeight / 2), 245, 245, 245)) << describe(harness->pixel(4, kHeight / 2));

    // Rows of 50 points from the top of the list (15 points in, 114 down).
    const float pointsHigh = kHeight / DQViewNode::pointScale();
    tap(MMPoint(DQViewNode::pt(100), DQViewNode::pt(pointsHigh - 114 - 50 - 25)));
    EXPECT_EQ(DQOverlay::shared().topPage(), host);
    frames(25);
    EXPECT_EQ(results, std::vector<std::string>{"alice_2"});
}
