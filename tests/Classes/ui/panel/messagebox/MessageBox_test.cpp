// Message boxes on screen: one answer per box through the answer interface
// (held weakly), stacked boxes, pending boxes, the two loading indicators a box
// or a toast hides, and the toast's single showing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

using namespace marmot;

namespace {

// Serves as the asking side in these tests. It is an MMObject, so it has a reference count and can
// be destroyed while its box still stands. Answers are appended in order, and the tests compare
// the whole log, so a second or a wrong answer fails the comparison as surely as a missing one.
class Answers : public MMObject, public MessageBoxCallBack {
public:
    void msgBoxCallBackOK(MMObject*) override { log.push_back("ok"); }
    void msgBoxCallBackCancel(MMObject*) override { log.push_back("cancel"); }
    void msgBoxCallBackClose(MMObject*) override { log.push_back("close"); }
    std::vector<std::string> log;
};

// A node's position is given in its parent's space, so the parent does the conversion, not the
// node. The node must therefore have a parent when this is called.
MMPoint worldOf(MMNode* node)
{
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// Returns null if the entry is not a node. In the two-button menu index 0 is confirm and index 1
// is cancel; the one-button and close menus are used with index 0.
MMNode* item(MMMenu* menu, int index)
{
    return dynamic_cast<MMNode*>(menu->getChildren()->objectAtIndex(static_cast<unsigned>(index)));
}

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.ok());
        answers = new Answers();
    }
    // Gives back the reference from `new` in SetUp. This runs before the fixture's members are
    // destroyed, so boxes still on screen outlive their asker here.
    void TearDown() override { answers->release(); }

    // Works out the place at the moment of the tap, so the node must still be on screen. To tap
    // where a button used to be, take the point beforehand, as the first test does.
    void tapOn(MMNode* node)
    {
        const MMPoint at = worldOf(node);
        kit.tap(at.x, at.y);
    }

    // Asks for the singleton at each call instead of keeping a pointer, because one test releases
    // the manager midway and a kept pointer would then dangle.
    MessageBoxManager* boxes() { return Singleton<MessageBoxManager>::getInstance(); }

    // Must be declared before `kit`, whose initializer takes it; members are also destroyed in
    // reverse, so the resources outlast the screen.
    test::GameResourceFixture files;
    uikit::KitScreen kit{files};
    Answers* answers = nullptr;
};

}  // namespace

TEST_F(BoxTest, ATwoButtonBoxAnswersOnceAndIsGone)
{
    // The number picks the buttons: 1 gives confirm and cancel, 0 a single button, -1 none. The
    // first flag goes with the background, the second with the separate close menu.
    MessageBoxPanel* panel = boxes()->setMsg("确定要出售吗？", 1, answers, true, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTag(), MessageBoxManager::kPanelTag);
    EXPECT_EQ(panel->getZOrder(), MessageBoxManager::kPanelZOrder);
    MessageBox* box = panel->getMessageBox();
    EXPECT_TRUE(box->getTwoButtonMenu()->isVisible());
    EXPECT_FALSE(box->getOneButtonMenu()->isVisible());
    EXPECT_FALSE(box->getCloseMenu()->isVisible());
    EXPECT_TRUE(box->getBackground()->isVisible());
    // No caption was passed, so the button takes its words from the word table; comparing with the
    // table keeps the test independent of the wording.
    EXPECT_STREQ(box->getConfirmCaption()->getString(), WordController::GetInstance()->GetWordByKey("ConfirmEmpty"));
    EXPECT_EQ(box->getTwoButtonMenu()->getTouchPriority(), MessageBox::kMenuPriority);

    // Taken before the tap because the answer removes the box and its menu. The same point is
    // tapped again afterwards to show that nothing is left there to answer twice.
    const MMPoint confirm = worldOf(item(box->getTwoButtonMenu(), 0));
    kit.tap(5, 5);  // outside every button: swallowed by the panel
    EXPECT_TRUE(answers->log.empty());
    kit.tap(confirm.x, confirm.y);
    EXPECT_EQ(answers->log, std::vector<std::string>{"ok"});
    EXPECT_TRUE(kit.boxTexts().empty());
    kit.tap(confirm.x, confirm.y);
    EXPECT_EQ(answers->log, std::vector<std::string>{"ok"});
}

TEST_F(BoxTest, WithTwoBoxesStackedTheLowerStaysAnswerable)
{
    boxes()->setMsg("下面", 1, answers, true, false);
    // The newest box is last in the list, so this has to be read before the second box is added.
    MessageBox* lower = kit.boxes().back();
    Answers* upperAnswers = new Answers();
    MessageBoxPanel* upper = boxes()->setMsg("上面", 0, upperAnswers, true, false);
    ASSERT_EQ(kit.boxTexts(), (std::vector<std::string>{"下面", "上面"}));
    boxes()->setMsgLabel("标题", "好", "不");
    EXPECT_STREQ(upper->getMessageBox()->getTitleLabel()->getString(), "标题");

    // The lower box's cancel lies clear of the upper box's single button.
    tapOn(item(lower->getTwoButtonMenu(), 1));
    EXPECT_EQ(answers->log, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(upperAnswers->log.empty());
    ASSERT_EQ(kit.boxTexts(), std::vector<std::string>{"上面"});
    // The single button reports "close", not "ok", so an asker that handles only the ok answer
    // would miss it.
    tapOn(item(upper->getMessageBox()->getOneButtonMenu(), 0));
    EXPECT_EQ(upperAnswers->log, std::vector<std::string>{"close"});
    upperAnswers->release();

    // removeMsg takes the box added first; with none it changes nothing.
    boxes()->setMsg("一", -1, nullptr, false, false);
    boxes()->setMsg("二", -1, nullptr, false, false);
    MessageBox* silent = kit.boxes().back();
    EXPECT_FALSE(silent->getOneButtonMenu()->isVisible());
    EXPECT_FALSE(silent->getTwoButtonMenu()->isVisible());
    EXPECT_FALSE(silent->getBackground()->isVisible());
    boxes()->removeMsg();
    EXPECT_EQ(kit.boxTexts(), std::vector<std::string>{"二"});
    // The first removal took "一", this one takes "二", and the next call meets an empty screen.
    boxes()->removeMsg();
    boxes()->removeMsg();
    EXPECT_TRUE(kit.boxTexts().empty());
}

TEST_F(BoxTest, AnAskerThatIsGoneHearsNothing)
{
    Answers* gone = new Answers();
    boxes()->setMsg("换了界面", 0, gone, true, true);
    MessageBox* box = kit.boxes().back();
    // Holds while the asker lives. After the release below, the same getter gives null, which
    // shows that the box took no reference of its own: one would have kept the object alive.
    EXPECT_EQ(box->getCallback(), gone);
    gone->release();  // a server push switched panels
    EXPECT_EQ(box->getCallback(), nullptr);
    // A new asker at the same address is not the one that asked.
    Answers* next = new Answers();
    // The allocator may give `next` the address `gone` had. A box that kept a bare pointer could
    // then answer the wrong object, so the log must stay empty although the box itself closes.
    tapOn(item(box->getCloseMenu(), 0));
    EXPECT_TRUE(next->log.empty());
    EXPECT_TRUE(kit.boxTexts().empty());
    next->release();

    // No callback at all: any button only closes.
    boxes()->setMsg("通知", 0, nullptr, true, false);
    tapOn(item(kit.boxes().back()->getOneButtonMenu(), 0));
    EXPECT_TRUE(kit.boxTexts().empty());
}

TEST_F(BoxTest, BoxesAndToastsHideTheLoadingIndicators)
{
    UILoading* loading = Singleton<UILoading>::getInstance();
    UILoadingOfLocal* local = Singleton<UILoadingOfLocal>::getInstance();
    loading->addLoading(false, false, false);
    local->setLoading(true, false);
    // A toast hides the local indicator and leaves the general one standing, while the box further
    // down hides both.
    boxes()->setDynamicMsg("快好了");
    EXPECT_TRUE(kit.loadingShown());
    EXPECT_FALSE(kit.localLoadingShown());
    EXPECT_EQ(kit.toastText(), "快好了");

    // The toast has just hidden this indicator. Without showing it again, the last check would
    // pass even if the box did nothing to it.
    local->setLoading(true, false);
    boxes()->setMsg("只是通知", 0, nullptr, true, false);
    EXPECT_FALSE(kit.loadingShown());
    EXPECT_FALSE(kit.localLoadingShown());
}

TEST_F(BoxTest, APreparedBoxIsShownByTheNextBoxOnly)
{
    auto* prepared = MessageBox::create();
    auto* label = MMLabelTTF::create("", "Helvetica", 20);
    // An unusual place, so the position check below can tell that the panel left the prepared box
    // where it was put.
    prepared->setPosition(MMPoint(7, 9));
    prepared->addChild(label);
    boxes()->setMessageBox(prepared);
    EXPECT_EQ(boxes()->getMessageBox(), prepared);
    // The text may be null here because the pending box brings its own content. Showing it also
    // clears the pending slot, so the next call builds a standard box.
    MessageBoxPanel* panel = boxes()->setMsg(nullptr, 0, nullptr, true, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getMessageBox(), prepared);
    EXPECT_EQ(prepared->getParent(), panel);
    EXPECT_EQ(prepared->getPosition().x, 7);
    EXPECT_EQ(boxes()->getMessageBox(), nullptr);
    MessageBoxPanel* standard = boxes()->setMsg("标准", 0, nullptr, true, false);
    EXPECT_NE(standard->getMessageBox(), prepared);
    EXPECT_NE(standard->getMessageBox()->getMessageLabel(), nullptr);

    // A fresh manager after release; the boxes already shown keep working.
    Singleton<MessageBoxManager>::release();
    EXPECT_EQ(boxes()->getMessageBox(), nullptr);
    // Two boxes are up, the prepared and the standard one. Closing the standard one through its
    // button leaves one text, though the manager that made both is gone.
    tapOn(item(standard->getMessageBox()->getOneButtonMenu(), 0));
    EXPECT_EQ(kit.boxTexts().size(), 1u);
}

TEST_F(BoxTest, LongTextsWrapAndTheSpecialLineSitsBelow)
{
    boxes()->setMsg("短", 1, nullptr, true, false);
    MessageBox* box = kit.boxes().back();
    // A width of 0 means the label takes its natural size and does not wrap.
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getDimensions().width, 0);
    // One unbroken word without spaces, so it can fit the wrap width only by breaking between
    // letters.
    const std::string longText(120, 'W');
    boxes()->setMsg(longText.c_str(), 1, nullptr, true, false);
    box = kit.boxes().back();
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getDimensions().width, MessageBox::kWrapWidth);
    EXPECT_LE(box->getMessageLabel()->getContentSize().width, MessageBox::kWrapWidth);

    boxes()->setSpecialMsg("金币不足", "还差100", 1, nullptr, true, false);
    box = kit.boxes().back();
    MMLabelTTF* message = box->getMessageLabel();
    MMLabelTTF* second = box->getSecondLine();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_STREQ(second->getString(), "还差100");
    EXPECT_EQ(second->getColor().r, 255);
    EXPECT_EQ(second->getColor().g, 0);
    const float messageBottom = message->getPositionY() - message->getContentSize().height / 2;
    const float secondTop = second->getPositionY() + second->getContentSize().height / 2;
    EXPECT_NEAR(messageBottom - secondTop, 10, 0.01);
}

TEST_F(BoxTest, OneToastReplacesAnotherAndTakesNoTouches)
{
    struct Tapped : MMObject {
        int count = 0;
        void on(MMObject*) { ++count; }
    };
    auto* tapped = new Tapped();
    MMMenuItem* under = MMMenuItem::create(tapped, menu_selector(Tapped::on));
    // The item has no picture to give it a size, so the touch area is set by hand. Centred at
    // (320, 710) it covers y from 610 to 810, around the toast's starting height of 480 + 230.
    under->setContentSize(MMSize(640, 200));
    under->setPosition(MMPoint(320, 710));
    MMMenu* menu = MMMenu::create(under, nullptr);
    // A menu starts at the middle of the window by default; at the origin, the item's position is
    // also its place on the screen.
    menu->setPosition(MMPoint(0, 0));
    kit.scene()->addChild(menu);

    boxes()->setDynamicMsg("第一条");
    kit.frame(0.0);  // actions take their first step
    kit.frame(0.75);
    MMToast* toast = Singleton<MMToast>::getInstance();
    EXPECT_LT(toast->getChildByTag(MMToast::kTagLabel)->getPositionY(), 1);  // the label rides the node
    EXPECT_GT(toast->getPositionY(), 480 + 230);
    boxes()->setDynamicMsg("第二条");
    EXPECT_EQ(kit.toastText(), "第二条");
    // The same toast node is back at its start, so the first showing's rise was dropped and not
    // carried on.
    EXPECT_FLOAT_EQ(toast->getPositionY(), 480 + 230);
    auto* label = dynamic_cast<MMLabelTTF*>(toast->getChildByTag(MMToast::kTagLabel));
    kit.frame(0.0);
    // Part of a fade left over from the first toast would show here as a lower opacity.
    EXPECT_GT(label->getOpacity(), 250);
    kit.tap(320, 710);
    EXPECT_EQ(tapped->count, 1);
    // The first toast's clock would now stand at 1.75 s, past the 1.7 s after which the second is
    // found gone. Words still showing here prove that the first one's ending was cancelled.
    kit.frame(1.0);
    EXPECT_EQ(kit.toastText(), "第二条");
    kit.frame(0.6);
    kit.frame(0.1);
    EXPECT_EQ(kit.toastText(), "");
    EXPECT_EQ(toast->getParent(), nullptr);
    tapped->release();
}

// A toast's words longer than its strip (the kept guest who is gone, about
// 900 points on one line) wrap inside the strip, which grows to hold them;
// a short one keeps its one line on the strip as it was.
TEST_F(BoxTest, ALongToastWrapsInsideItsStripOnTheScreen)
{
    struct Case {
        const char* name;
        // Owns its text, so the case does not depend on how long the word table's pointer stays
        // valid.
        std::string text;
        bool wraps;
    };
    // The long text comes first, so the short case also shows that a strip which has grown returns
    // to one line's height.
    const Case cases[] = {
        {"guest-not-in-world", WordController::GetInstance()->GetWordByKey("GuestNotInWorld"), true},
        {"short", "第一条", false},
    };
    MMToast* toast = Singleton<MMToast>::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes()->setDynamicMsg(c.text.c_str());
        kit.frame(0.0);
        // Strip and label are looked up again for each case, after the new words are set, so no
        // pointer from the previous showing is relied on.
        MMNode* strip = toast->getChildByTag(MMToast::kTagBackground);
        MMNode* label = toast->getChildByTag(MMToast::kTagLabel);
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(label, nullptr);
        MMRect stripInk, words;
        ASSERT_TRUE(kit.inkBox(strip, stripInk));
        ASSERT_TRUE(kit.inkBox(label, words));
        if (c.wraps) kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/kit/toast-" + c.name + ".png");
        EXPECT_NEAR(stripInk.size.width, 612, 2) << "the strip keeps its width";
        // A strip 612 wide and centred on a 640 screen runs from 14 to 626, which leaves the words
        // the room from 22 to 618.
        EXPECT_GE(words.getMinX(), stripInk.getMinX() + 8) << "the words start inside the strip";
        EXPECT_LE(words.getMaxX(), stripInk.getMaxX() - 8) << "the words end inside the strip";
        EXPECT_GE(words.getMinY(), stripInk.getMinY() + 4);
        EXPECT_LE(words.getMaxY(), stripInk.getMaxY() - 4);
        EXPECT_GE(words.getMinX(), 0);
        EXPECT_LE(words.getMaxX(), 640);
        if (!c.wraps) {
            EXPECT_NEAR(stripInk.size.height, 55, 2) << "a line's strip is as it was";
        }
        // Longer than a toast lasts, so the next case starts from a toast that has ended instead
        // of replacing one in mid-showing.
        kit.frame(2.0);
    }
}
