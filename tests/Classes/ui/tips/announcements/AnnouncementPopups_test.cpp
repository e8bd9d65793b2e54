// The two announcement popups: the login notices first on top with their
// wrapped text, and the in-game announcements with the button of those that
// name a panel.
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Announce.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/tips/announcements/AnnounceOfLogin.h"
#include "Classes/ui/tips/announcements/GongGao.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"

using namespace marmot;
using namespace logintest;

namespace {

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
    list->addObject(notice("B", {std::string(60, 'x') + " " + std::string(60, 'y')}));
    list->retain();
    PersonManager::shareManager()->setAnnounceOfLoginData(list);
    auto* popup = load<AnnounceOfLogin>("AnnounceOfLogin", AnnounceOfLoginLoader::loader(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->getInfo()->getTitleLabel()->getString(), "游戏公告");
    MMArray* cells = popup->getContainer()->getChildren();
    ASSERT_EQ(cells->count(), 2u);
    // Added last notice first, each above the one before.
    auto* lastCell = dynamic_cast<AnnounceOneCell*>(cells->objectAtIndex(0));
    auto* firstCell = dynamic_cast<AnnounceOneCell*>(cells->objectAtIndex(1));
    EXPECT_STREQ(firstCell->getTitle()->getString(), "A");
    EXPECT_STREQ(lastCell->getTitle()->getString(), "B");
    EXPECT_GT(firstCell->getPositionY(), lastCell->getPositionY());
    EXPECT_FLOAT_EQ(popup->getContentHeight(), firstCell->getCellHeight() + lastCell->getCellHeight());
    EXPECT_GT(lastCell->getCellHeight(), firstCell->getCellHeight()) << "the long text wrapped at 470";
    // The top of the list is shown; the popup and its lists take the touches.
    EXPECT_TRUE(popup->mmTouchBegan(nullptr, nullptr));
    EXPECT_EQ(popup->getScrollView()->getTouchPriority(), popup->getTouchPriority() - 1);
    popup->callBackBtn();
    EXPECT_EQ(popup->getParent(), nullptr);
    PersonManager::shareManager()->setAnnounceOfLoginData(nullptr);
    list->release();
}

TEST_F(AnnouncementPopupsTest, AnAnnouncementThatNamesAPanelLeadsThere)
{
    Person* me = new Person();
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
    EXPECT_NE(first->getButtonGroup()->getParent(), nullptr);
    EXPECT_EQ(cellAt(1)->getButtonGroup()->getParent(), nullptr);
    EXPECT_EQ(cellAt(0)->getButtonGroup()->getParent(), nullptr);
    popup->setTipLayerTouchPriority(-3000);
    EXPECT_EQ(first->getMenu()->getTouchPriority(), -3001);

    popup->retain();
    first->go();
    EXPECT_EQ(last("uiChangePanel"), "18");
    EXPECT_EQ(info()->getXianyouSubIndex(), 4);
    EXPECT_EQ(info()->getAdventrueSubIndex(), 4);
    EXPECT_FALSE(info()->getIsForceChangePanel());
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
}

}  // namespace
