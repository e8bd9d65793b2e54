// The two announcement popups: the login notices first on top with their
// wrapped text, and the in-game announcements with the button of those that
// name a panel.
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/HeadlessHarness.h"

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Announce.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/tips/announcements/AnnounceOfLogin.h"
#include "Classes/ui/tips/announcements/GongGao.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"

using namespace marmot;
using namespace logintest;

namespace {

// The record is autoreleased, so the caller has to put it into a list that keeps it. A panel of -1
// means that the notice leads nowhere.
Announce* notice(const std::string& title, std::vector<std::string> lines, int panel = -1, int seq = 0)
{
    Announce* record = new Announce();
    record->subject = title;
    record->contentList = std::move(lines);
    record->gotoPanel = panel;
    record->seq = seq;
    record->autorelease();
    return record;
}

class AnnouncementPopupsTest : public LoginScreenTest {};

TEST_F(AnnouncementPopupsTest, LoginNoticesFirstOnTopAndLongTextsWrap)
{
    MMArray* list = MMArray::create();
    list->addObject(notice("A", {"第一条"}));
    // Two runs of 60 letters with one space between them are too wide for a single line, so this
    // cell must come out taller than the one with the short text.
    list->addObject(notice("B", {std::string(60, 'x') + " " + std::string(60, 'y')}));
    // Holds the list for the whole test, since the one from create is autoreleased. The release at
    // the end matches it, after the manager has let go of the list.
    list->retain();
    PersonManager::shareManager()->setAnnounceOfLoginData(list);
    auto* popup = load<AnnounceOfLogin>("AnnounceOfLogin", AnnounceOfLoginLoader::loader(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->getInfo()->getTitleLabel()->getString(), "游戏公告");
    MMArray* cells = popup->getContainer()->getChildren();
    ASSERT_EQ(cells->count(), 2u);
    // Added last notice first, each above the one before.
    auto* lastCell = dynamic_cast<AnnounceOneCell*>(cells->objectAtIndex(0));
    // Children are listed in the order they were added, so the higher index is the first notice,
    // which was added last.
    auto* firstCell = dynamic_cast<AnnounceOneCell*>(cells->objectAtIndex(1));
    EXPECT_STREQ(firstCell->getTitle()->getString(), "A");
    EXPECT_STREQ(lastCell->getTitle()->getString(), "B");
    EXPECT_GT(firstCell->getPositionY(), lastCell->getPositionY());
    // The cells lie directly on each other: the content height is just the sum of their heights,
    // with no gap or margin.
    EXPECT_FLOAT_EQ(popup->getContentHeight(), firstCell->getCellHeight() + lastCell->getCellHeight());
    EXPECT_GT(lastCell->getCellHeight(), firstCell->getCellHeight()) << "the long text wrapped at 470";
    // The top of the list is shown; the popup and its lists take the touches.
    EXPECT_TRUE(popup->mmTouchBegan(nullptr, nullptr));
    // The popup claims every touch, so its list has to be asked one step earlier or it could not
    // be scrolled.
    EXPECT_EQ(popup->getScrollView()->getTouchPriority(), popup->getTouchPriority() - 1);
    popup->callBackBtn();
    EXPECT_EQ(popup->getParent(), nullptr);
    PersonManager::shareManager()->setAnnounceOfLoginData(nullptr);
    list->release();
}

TEST_F(AnnouncementPopupsTest, AnAnnouncementThatNamesAPanelLeadsThere)
{
    Person* me = new Person();
    // The three records cover a real panel, 18, the panel 0 and the default -1. Only the first
    // keeps its button, so 0 counts as no panel just as -1 does.
    me->announcements->addObject(notice("活动", {"第一行", "第二行"}, 18, 4));
    me->announcements->addObject(notice("维护", {"今晚维护"}, 0));
    me->announcements->addObject(notice("说明", {"没有面板"}));
    PersonManager::shareManager()->setMe(me);
    me->release();
    auto* popup = load<GongGao>("CommonInfo", GongGaoLoader::loader());
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->getTitleLabel()->getString(), "公告");
    EXPECT_EQ(popup->getTouchPriority(), GongGao::kTouchPriority);
    EXPECT_EQ(popup->getMenu()->getTouchPriority(), -22002);
    MMArray* cells = popup->getContainer()->getChildren();
    ASSERT_EQ(cells->count(), 3u);
    auto cellAt = [&](unsigned int i) { return dynamic_cast<GongGaoCell*>(cells->objectAtIndex(i)); };
    // The first announcement sits on top and alone keeps its button.
    GongGaoCell* first = cellAt(2);
    EXPECT_STREQ(first->getTitle()->getString(), "活动");
    // Its title stands centred over its lines, inside the cell's frame (10 to 590).
    const MMRect title = first->getTitle()->boundingBox();
    EXPECT_NEAR(title.getMidX(), 290, 1);
    EXPECT_GE(title.getMinX(), 10);
    EXPECT_LE(title.getMaxX(), 590);
    // A cell without a panel has its button group taken out and not merely hidden, so the check
    // looks at the parent.
    EXPECT_NE(first->getButtonGroup()->getParent(), nullptr);
    EXPECT_EQ(cellAt(1)->getButtonGroup()->getParent(), nullptr);
    EXPECT_EQ(cellAt(0)->getButtonGroup()->getParent(), nullptr);
    // A new number for the popup must reach the menus inside the cells as well, one step ahead:
    // -3000 - 1 = -3001. If they were left out, the popup would claim the touches meant for their
    // buttons.
    popup->setTipLayerTouchPriority(-3000);
    EXPECT_EQ(first->getMenu()->getTouchPriority(), -3001);

    // go() takes the popup off the screen, which may drop its last reference, so the test holds
    // one of its own to look at it afterwards.
    popup->retain();
    first->go();
    EXPECT_EQ(last("uiChangePanel"), "18");
    // The record's seq, 4, goes into both sub-indices, whichever panel is opened, and the panel
    // change is not a forced one.
    EXPECT_EQ(info()->getXianyouSubIndex(), 4);
    EXPECT_EQ(info()->getAdventrueSubIndex(), 4);
    EXPECT_FALSE(info()->getIsForceChangePanel());
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
}

// A text past one label's bound (thousands of characters, as a server may
// send) is shown whole: scrolled to its end through the window, the list
// shows its last line, "终" alone on it, read in pixels.
TEST_F(AnnouncementPopupsTest, AnAnnouncementPastOneLabelsBoundShowsItsEndAfterScrolling)
{
    std::string filler;
    // Each of these characters takes three bytes in UTF-8, so the filler is 8,000 characters and
    // 24,000 bytes long. The line break after it puts the last character on a line of its own.
    for (int i = 0; i < 8000; ++i) filler += "字";
    const std::string text = filler + "\n终";
    MMArray* notices = MMArray::create();
    notices->addObject(notice("长公告", {text}));
    notices->retain();
    // What differs between the two popups: how each is opened and where its scroll view is found.
    // Everything after that is the same check for both.
    struct Popup {
        const char* name;
        std::function<marmot::MMNode*()> open;
        std::function<extension::MMScrollView*(marmot::MMNode*)> scroll;
    };
    // The popups are built only when open is called, so the second does not exist while the first
    // is being tested.
    const Popup popups[] = {
        {"the login notices",
         [&]() -> marmot::MMNode* {
             PersonManager::shareManager()->setAnnounceOfLoginData(notices);
             return load<AnnounceOfLogin>("AnnounceOfLogin", AnnounceOfLoginLoader::loader(), true);
         },
         [](marmot::MMNode* popup) { return static_cast<AnnounceOfLogin*>(popup)->getScrollView(); }},
        {"the in-game announcements",
         [&]() -> marmot::MMNode* {
             Person* me = new Person();
             me->announcements->addObject(notice("长公告", {text}));
             PersonManager::shareManager()->setMe(me);
             me->release();
             return load<GongGao>("CommonInfo", GongGaoLoader::loader());
         },
         [](marmot::MMNode* popup) { return dynamic_cast<extension::MMScrollView*>(popup->getChildByTag(0)); }},
    };
    test::HeadlessHarness& screen = bed->kit().harness();
    for (const Popup& kind : popups) {
        SCOPED_TRACE(kind.name);
        marmot::MMNode* popup = kind.open();
        ASSERT_NE(popup, nullptr);
        extension::MMScrollView* scroll = kind.scroll(popup);
        ASSERT_NE(scroll, nullptr);
        bed->frame();
        // Dragged up through the window until the list's end shows.
        const MMPoint middle = scroll->convertToWorldSpace(
            MMPoint(scroll->getViewSize().width / 2, scroll->getViewSize().height / 2));
        const int x = static_cast<int>(middle.x);
        // The mouse counts y from the top of the window and nodes count from the bottom, hence the
        // subtraction from 960.
        const int y = static_cast<int>(960 - middle.y);
        // A drag covers 0.8 of the visible height, from 0.4 below the middle to 0.4 above it, so
        // it starts and ends within the list.
        const float span = scroll->getViewSize().height * 0.8f;
        // The offset grows towards its maximum as the end of the list comes into view. The limit
        // of 80 drags keeps a list that does not move from looping forever; the assertion after
        // the loop then reports it.
        for (int drag = 0; drag < 80 && scroll->getContentOffset().y < scroll->maxContainerOffset().y - 0.5f; ++drag) {
            screen.mouseDown(x, y + static_cast<int>(span / 2));
            for (int step = 1; step <= 6; ++step) {
                // Six equal moves: with a span of 300 the pointer goes from 150 below the middle
                // to 100, 50, 0 and on to 150 above it, where the button is released.
                screen.mouseMove(x, y + static_cast<int>(span / 2 - span * step / 6));
                bed->frame();
            }
            screen.mouseUp(x, y - static_cast<int>(span / 2));
            // Lets any movement left over from the drag run out before the offset is read again.
            for (int i = 0; i < 40; ++i) bed->frame();
        }
        ASSERT_NEAR(scroll->getContentOffset().y, scroll->maxContainerOffset().y, 0.5f) << "scrolled to the end";
        // The lowest line of text in the list: the last line of the lowest
        // label of the text.
        marmot::MMLabelTTF* lowest = nullptr;
        float bottom = 0;
        // A std::function because it calls itself to go through the whole tree. Hidden and empty
        // labels are passed over, as they would draw nothing to compare; of the rest, the one with
        // the lowest bottom edge on the screen wins.
        std::function<void(marmot::MMNode*)> look = [&](marmot::MMNode* node) {
            auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
            if (label && label->isVisible() && label->getString() && *label->getString()) {
                const float at = label->convertToWorldSpace(MMPoint(0, 0)).y;
                if (lowest == nullptr || at < bottom) {
                    lowest = label;
                    bottom = at;
                }
            }
            for (unsigned int i = 0; node->getChildren() && i < node->getChildren()->count(); ++i)
                look(static_cast<marmot::MMNode*>(node->getChildren()->objectAtIndex(i)));
        };
        look(scroll->getContainer());
        ASSERT_NE(lowest, nullptr);
        const float left = lowest->convertToWorldSpace(MMPoint(0, 0)).x;
        // Ink: the pixels of the line's band that change when the label is
        // not drawn; columns where the text is.
        auto band = [&] {
            // Draws a frame first, so that the change of visibility made just before is in the
            // pixels that are read.
            bed->frame();
            std::vector<std::array<std::uint8_t, 4>> out;
            // Reads 16 rows just above the label's bottom edge, which lie in its last line. The
            // pixels are stored row by row, 440 to a row, and the column is worked out from that
            // below.
            for (int row = 4; row < 20; ++row)
                for (int column = 0; column < 440; ++column)
                    out.push_back(screen.pixel(static_cast<int>(left) + column, static_cast<int>(bottom) + row));
            return out;
        };
        const auto drawn = band();
        lowest->setVisible(false);
        const auto bare = band();
        lowest->setVisible(true);
        int near = 0;
        int far = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] == bare[i]) continue;
            // The remainder gives the column: pixel 500 is column 60 and counts as near, pixel 510
            // is column 70 and counts as far. Everything left of column 64 is near, so a single
            // character falls there entirely, while a full line of text would also leave ink
            // further right.
            const int column = static_cast<int>(i % 440);
            (column < 32 ? near : column >= 64 ? far : near) += 1;
        }
        EXPECT_GT(near, 10) << "the last character shows at the start of the last line";
        EXPECT_EQ(far, 0) << "the last line holds that character alone, not a line of the text before it";
        // The popup goes and the manager's list is cleared before the next kind opens, so neither
        // can show up in the other's check.
        popup->removeFromParentAndCleanup(true);
        PersonManager::shareManager()->setAnnounceOfLoginData(nullptr);
    }
    notices->release();
}

}  // namespace
