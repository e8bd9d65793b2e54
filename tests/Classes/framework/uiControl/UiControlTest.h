#pragma once
// Shared set-up of the UI control tests: a headless window of 640 x 960 (or
// 640 x 1136) design points at one pixel per point, set up in start-up's
// order (virtual screen, design resolution, global offset), the staged
// layouts, sheets and texts of this build behind a fixture tree, start-up's
// hooks, and touches injected through the GL view by id in design points
// with y growing upwards. Frames advance the scripted clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PanelManager.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMDevice.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMLinuxSettings.h"
#include "marmot/sprite_nodes/MMAnimationCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/StagedGameResources.h"

namespace uicontrol {

// "x,y" with the shortest exact form of each coordinate, for comparisons.
inline std::string pt(const marmot::MMPoint& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
    return text;
}

// A targeted handler that claims every touch at a given priority, without
// swallowing it, and counts the touches it was offered.
class TouchProbe : public marmot::MMLayer {
public:
    static TouchProbe* create(int priority)
    {
        auto* probe = new TouchProbe();
        probe->init();
        probe->m_priority = priority;
        probe->setTouchEnabled(true);
        probe->autorelease();
        return probe;
    }
    void registerWithTouchDispatcher() override
    {
        marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_priority, false);
    }
    bool mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;

private:
    int m_priority = 0;
};

class UiControlTest : public ::testing::Test {
protected:
    std::unique_ptr<marmot::test::GameResourceFixture> files;
    std::unique_ptr<marmot::test::HeadlessHarness> harness;
    marmot::MMScene* scene = nullptr;
    int height = 960;

    // A window of 640 x h pixels with the design area start-up gives it.
    void open(int h = 960)
    {
        height = h;
        // A fixed density: the engine lists start a drag after 7 points.
        marmot::MMLinuxSettings::shared().dpiOverride = 160;
        marmot::MMDevice::resetDPICache();
        files.reset(new marmot::test::GameResourceFixture());
        harness.reset(new marmot::test::HeadlessHarness(640, h));
        ASSERT_TRUE(harness->ok());
        harness->drawFramesOnlyWhenRead();
        marmot::MMEGLView* view = harness->view();
        const marmot::MMSize size = view->getFrameSize();
        const float r = std::min(size.width, size.height) / std::max(size.width, size.height);
        SmartRes::sharedRes()->setVirtualScreenWidth(640, true);
        view->setDesignResolutionSize(640, 960, r >= 0.6666667f ? marmot::kResolutionShowAll : marmot::kResolutionFixedWidth);
        SmartRes::sharedRes()->setGlobalHeigthOffset(AutoLayer::shared()->getGlobalOffset());
        // Exact touch arithmetic: the 3D projection's inverse is off by a fraction of a point.
        harness->director()->setProjection(marmot::kMMDirectorProjection2D);
        marmot::test::searchStagedGameResources();
        WordController::GetInstance()->loadData();
        GameManager::installLowerLayerHooks();
        scene = marmot::MMScene::create();
        harness->director()->runWithScene(scene);
        frame(1);
    }

    void TearDown() override
    {
        marmot::MMEGLView::resetTouches();
        if (scene) scene->removeAllChildrenWithCleanup(true);
        if (harness) frame(1);
        marmot::MMPoolManager::sharedPoolManager()->pop();
        MMPanel::resetHooksForTests();
        UIHelper::resetForTests();
        PanelManager::destroyForTests();
        WordController::destroyInstanceForTests();
        GameInfo::destroyInstanceForTests();
        AutoLayer::destroyForTests();
        SmartRes::destroyForTests();
        marmot::MMAnimationCache::purgeSharedAnimationCache();
        marmot::MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        marmot::MMTextureCache::purgeSharedTextureCache();
        harness.reset();
        files.reset();
        marmot::MMLinuxSettings::reload();
        marmot::MMDevice::resetDPICache();
    }

    void frame(int n = 1, double dt = 1.0 / 30) { harness->frames(n, dt); }

    // The screen centre in world coordinates, where the panel host puts panels.
    marmot::MMPoint centre() const { return SmartRes::sharedRes()->getCenter(); }

    enum Phase { kBegin, kMove, kEnd, kCancel };
    // A touch at (x, y) in design points, y upwards.
    void touch(Phase phase, float x, float y, int id = 1)
    {
        int ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {static_cast<float>(height) - y};
        marmot::MMEGLView* v = harness->view();
        switch (phase) {
        case kBegin: v->handleTouchesBegin(1, ids, xs, ys); break;
        case kMove: v->handleTouchesMove(1, ids, xs, ys); break;
        case kEnd: v->handleTouchesEnd(1, ids, xs, ys); break;
        case kCancel: v->handleTouchesCancel(1, ids, xs, ys); break;
        }
    }
    void tap(float x, float y)
    {
        touch(kBegin, x, y);
        touch(kEnd, x, y);
    }
    // A finger put down, moved by (dx, dy) in steps of at most 4 points, and lifted.
    void drag(float x, float y, float dx, float dy, bool lift = true)
    {
        touch(kBegin, x, y);
        const int steps = static_cast<int>(std::max(std::abs(dx), std::abs(dy)) / 4) + 1;
        for (int i = 1; i <= steps; ++i) touch(kMove, x + dx * i / steps, y + dy * i / steps);
        if (lift) touch(kEnd, x + dx, y + dy);
    }
};

}  // namespace uicontrol
