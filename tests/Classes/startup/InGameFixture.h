#pragma once
// What the tests of screens in the game after the real start-up share: the
// world's replies read between frames of 1/30 s, the award notices closed as
// a player closes them, screens opened, and taps through the window on what
// a player sees.

#include "tests/Classes/startup/StartupFixture.h"

#include <functional>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tools/screencheck/ScreenCheck.h"

namespace startuptest {

// The first node under `root` (itself included) that `match` accepts.
inline marmot::MMNode* findWhere(marmot::MMNode* root, const std::function<bool(marmot::MMNode*)>& match)
{
    if (root == nullptr) return nullptr;
    if (match(root)) return root;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (marmot::MMNode* found = findWhere(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), match))
            return found;
    return nullptr;
}

class InGameTest : public StartupTest {
protected:
    // Frames of 1/30 s, the world's replies read between them.
    void settle(int count = 20)
    {
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
            EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
            harness->frame(1.0 / 30);
        }
    }
    // The award notices and prompts up over the screen, each closed by its
    // own button as a player closes it.
    void closePopups()
    {
        for (int i = 0; i < 10; ++i) {
            marmot::MMNode* scene = harness->director()->getRunningScene();
            // The topmost notice: the one whose button a tap reaches.
            bool any = false;
            marmot::MMNode* button = nullptr;
            findWhere(scene, [&](marmot::MMNode* node) {
                auto* box = dynamic_cast<CommonInfo*>(node);
                if (box == nullptr || !box->isVisible()) return false;
                any = true;
                for (CommonInfo_BtnType type : {CommonInfo_BtnMiddle, CommonInfo_BtnClose, CommonInfo_BtnRight}) {
                    marmot::MMNode* item = box->getBtnByType(type);
                    if (item == nullptr || !item->isVisible()) continue;
                    const marmot::MMSize size = item->getContentSize();
                    const marmot::MMPoint middle =
                        item->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
                    if (screencheck::tapRefusal(item, middle).empty()) {
                        button = item;
                        return true;
                    }
                }
                return false;
            });
            if (!any) return;
            ASSERT_NE(button, nullptr) << "a notice without a button a tap reaches";
            tapOn(button);
            settle(5);
        }
    }
    void openPanel(int type)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(type));
        settle();
        closePopups();
    }
    // The middle of what the node draws, in the design (origin bottom left).
    static marmot::MMPoint middleOf(marmot::MMNode* node, float up = 0.5f)
    {
        const marmot::MMSize size = node->getContentSize();
        return node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height * up));
    }
    // A tap in the middle of what the node draws, through the window.
    void tapOn(marmot::MMNode* node, float up = 0.5f)
    {
        ASSERT_NE(node, nullptr);
        const marmot::MMPoint point = middleOf(node, up);
        EXPECT_EQ(screencheck::tapRefusal(node, point), "") << "a tap no player can make";
        tapAt(point);
        settle();
    }
    // The hub's page of `kind`, turned to by a tap on its title icon.
    void turnTo(MMScrollPanel* hub, int kind)
    {
        ASSERT_NE(hub, nullptr);
        tapOn(hub->iconOf(kind));
        settle(30);
        closePopups();
    }
    // The tab `tab` of a screen's list header, tapped.
    void tapTab(MMPanel* panel, int tab)
    {
        ListHeadLayer* head = panel ? panel->getListHead() : nullptr;
        ASSERT_NE(head, nullptr);
        tapOn(findWhere(head, [head, tab](marmot::MMNode* node) {
            auto* item = dynamic_cast<marmot::MMMenuItem*>(node);
            if (item == nullptr || item->getTag() != tab || item->getTarget() != head) return false;
            for (marmot::MMNode* up = item; up != nullptr; up = up->getParent())
                if (!up->isVisible()) return false;
            return true;
        }));
    }
};

}  // namespace startuptest
