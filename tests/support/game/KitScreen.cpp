/*
 * Runs the UI kit in a headless window and lets tests drive it, photograph it and ask what it
 * shows. The constructor copies the resources, resets the shared pieces, opens the window and
 * starts a scene; the destructor undoes this while the window still exists. The queries read the
 * live scene and the kit's singletons, so only one screen should be alive at a time. Tests should
 * check ok() before they use frames, taps or screenshots, since these work on the harness without
 * checking it.
 */
#include "tests/support/game/KitScreen.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/ScreenVeils.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "Classes/ui/uiMain/UILoadingTouchLayer.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/ResourceFixture.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "tools/screencheck/ScreenCheck.h"

namespace fs = std::filesystem;

namespace uikit {

std::string stagedResourceFolder()
{
    return marmot::test::stagedResourceDir();
}

// The pieces are a mix of folders and single files, so the parent folder is made first and the
// copy is recursive. Errors are dropped: a piece missing from the staged tree is skipped silently
// and shows up only when something needs it. Existing files are overwritten, so copying twice
// works.
void copyKitResources(const marmot::test::ResourceFixture& files)
{
    const fs::path from(stagedResourceFolder());
    const fs::path to(files.root() + "/res");
    const char* const pieces[] = {"mmb", "image/ui/common", "image/loading.png", "config/word.dat", "fonts"};
    for (const char* piece : pieces) {
        std::error_code error;
        fs::create_directories((to / piece).parent_path(), error);
        fs::copy(from / piece, to / piece, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 error);
    }
}

// Runs at both ends of a screen's life: before a new window opens, and before the old one closes.
// The loading view and the toast are taken off their scene before their singletons are released.
void KitScreen::resetKit()
{
    // Veils an earlier screen hid go back to their owners before they go.
    ScreenVeils::restoreAll();
    UILoading* loading = Singleton<UILoading>::getInstance();
    loading->removeLoading();
    loading->showReconnecting(false);
    Singleton<UILoading>::release();
    Singleton<UILoadingOfLocal>::release();
    Singleton<MMToast>::getInstance()->removeFromParentAndCleanup(true);
    Singleton<MMToast>::release();
    Singleton<MessageBoxManager>::release();
    Singleton<TipManager>::getInstance()->removeContainer();
    AllInfoLayer::clearPopups();
    // The main scene's bars, one each for the process as the window is: kept
    // into the next screen they drew with the ended context's texture names.
    TopMenu::resetForTests();
    BottomMenu::resetForTests();
}

KitScreen::KitScreen(const marmot::test::ResourceFixture& files, int width, int height, float designHeight)
    : m_width(width), m_height(height)
{
    copyKitResources(files);
    resetKit();
    // The table is loaded after copyKitResources(), which puts word.dat into the tree.
    WordController::destroyInstanceForTests();
    WordController::GetInstance()->loadData();
    GameManager::installLowerLayerHooks();
    // Both are dropped before the window is made, so that they take their measures from this
    // window and not from an earlier one.
    SmartRes::destroyForTests();
    AutoLayer::destroyForTests();

    m_harness.reset(new marmot::test::HeadlessHarness(width, height));
    // Leaves m_scene null, which makes ok() false and tells the destructor to skip the scene.
    if (!m_harness->ok()) return;
    // The screens' pictures are drawn when taken; the frames between run undrawn.
    m_harness->drawFramesOnlyWhenRead();
    marmot::MMEGLView* view = m_harness->view();
    const marmot::MMSize frameSize = view->getFrameSize();
    // Short side over long side, so orientation does not matter. 640 x 960 gives 2/3 and is shown
    // whole at a design height of 960; 640 x 1136 gives about 0.56, so the width is fixed and
    // `designHeight` is used.
    const float ratio = std::min(frameSize.width, frameSize.height) / std::max(frameSize.width, frameSize.height);
    SmartRes::sharedRes()->setVirtualScreenWidth(640, true);
    view->setDesignResolutionSize(640, ratio >= 0.6666667f ? 960 : designHeight,
                                  ratio >= 0.6666667f ? marmot::kResolutionShowAll : marmot::kResolutionFixedWidth);
    SmartRes::sharedRes()->setGlobalHeigthOffset(AutoLayer::shared()->getGlobalOffset());

    // The scene is not retained here; the director keeps it alive while it runs. The frame after
    // it lets the scene become the running one before a test adds to it.
    m_scene = marmot::MMScene::create();
    m_harness->director()->runWithScene(m_scene);
    m_harness->frame(1.0 / 60);
}

// The order matters: the scene's children go and a frame runs while the director still works, and
// the sprite frames and textures are purged before the harness goes, because their textures belong
// to its graphics context.
KitScreen::~KitScreen()
{
    resetKit();
    if (m_harness && m_harness->ok() && m_scene != nullptr) {
        m_scene->removeAllChildrenWithCleanup(true);
        m_harness->frame(1.0 / 60);
    }
    marmot::MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    marmot::MMTextureCache::purgeSharedTextureCache();
    m_harness.reset();
    SmartRes::destroyForTests();
    AutoLayer::destroyForTests();
    WordController::destroyInstanceForTests();
}

bool KitScreen::ok() const
{
    return m_harness && m_harness->ok() && m_scene != nullptr;
}

void KitScreen::frame(double dt)
{
    m_harness->frame(dt);
}

void KitScreen::tap(float x, float y)
{
    // Where the point is drawn: content lifted above the keyboard is higher.
    const float lift = m_harness->view()->getContentLift();
    const int wx = static_cast<int>(x);
    // Turns a height from the bottom into a row from the top: in a 960 high window y = 100 becomes
    // 860, or 660 with the content lifted by 200. No scale is applied, so design points must be as
    // large as window pixels.
    const int wy = static_cast<int>(static_cast<float>(m_height) - y - lift);
    m_harness->mouseDown(wx, wy);
    m_harness->mouseUp(wx, wy);
}

void KitScreen::screenshot(const std::string& path)
{
    screenshot(*m_harness, m_scene, path, m_width, m_height);
}

// A failed write or a finding marks the test as failed but lets it go on. Findings are named after
// the file without folder or extension, so "out/login.png" is checked as "login".
void KitScreen::screenshot(marmot::test::HeadlessHarness& harness, marmot::MMScene* scene, const std::string& path,
                           int width, int height)
{
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    EXPECT_TRUE(marmot::MMScreenshot::writePNG(path, harness.lastFrame(), width, height)) << path;
    for (const std::string& finding : screencheck::check(fs::path(path).stem().string(), scene))
        ADD_FAILURE() << finding;
}

// Draws the frame twice, with the node and without it, and boxes the pixels that differ. The
// node's own visibility is put back before the second drawing is judged, so an early return leaves
// it unchanged. `box` is written only on success.
bool KitScreen::inkBox(marmot::MMNode* node, marmot::MMRect& box)
{
    std::vector<std::uint8_t> with, without;
    int width = 0, height = 0;
    if (node == nullptr || !marmot::extension::MMScreenCheck::drawFrame(with, width, height)) return false;
    const bool shown = node->isVisible();
    node->setVisible(false);
    const bool drawn = marmot::extension::MMScreenCheck::drawFrame(without, width, height);
    node->setVisible(shown);
    if (!drawn || with.size() != without.size()) return false;
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes to a pixel, row after row: in a 640 wide frame, pixel (10, 2) starts at
            // (2 * 640 + 10) * 4 = 5160. The largest change among the first three channels counts,
            // the fourth is ignored, and a change of 24 or less is treated as none.
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            int change = 0;
            for (int c = 0; c < 3; ++c) change = std::max(change, std::abs(with[at + c] - without[at + c]));
            if (change <= 24) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    // x1 keeps its starting -1 only if no pixel changed enough.
    if (x1 < 0) return false;
    // Frame pixels (rows from the bottom) to design points.
    marmot::MMEGLView* view = marmot::MMEGLView::sharedOpenGLView();
    const marmot::MMRect& port = view->getViewPortRect();
    const float sx = view->getScaleX(), sy = view->getScaleY();
    // The last pixel belongs to the box, hence the + 1: columns 100 to 199 at scale 2, with the
    // port at 0, give x = 50 and width 50.
    box = marmot::MMRect((x0 - port.origin.x) / sx, (y0 - port.origin.y) / sy, (x1 + 1 - x0) / sx, (y1 + 1 - y0) / sy);
    return true;
}

// On a 640 wide visible area the ink must stay between 12 and 628. The ASSERT ends only this
// function, so a caller continues after a plate that draws nothing.
void expectClearOfTheHostsFrame(marmot::MMNode* plate)
{
    constexpr float kFrameDepth = 8;
    constexpr float kRoom = 4;
    marmot::MMRect ink;
    ASSERT_TRUE(KitScreen::inkBox(plate, ink)) << "the plate draws nothing";
    const float width = marmot::MMDirector::sharedDirector()->getVisibleSize().width;
    EXPECT_GE(ink.getMinX(), kFrameDepth + kRoom) << "the plate lies over the frame's left border";
    EXPECT_LE(ink.getMaxX(), width - kFrameDepth - kRoom) << "the plate lies over the frame's right border";
}

bool KitScreen::loadingShown() const
{
    // The null test matters: without a scene, a loading view that has no parent would otherwise
    // compare equal and count as shown.
    return Singleton<UILoading>::getInstance()->getParent() == m_scene && m_scene != nullptr;
}

// A layer that is on the scene but hidden, or not taking touches, does not count as shown.
bool KitScreen::localLoadingShown() const
{
    UILoadingTouchLayer* layer = Singleton<UILoadingOfLocal>::getInstance()->getTouchLayer();
    return layer != nullptr && layer->getParent() == m_scene && layer->isVisible() && layer->isTouchEnabled();
}

// Looks only at the scene's direct children, so a panel nested deeper is not found. Panels without
// a message box are skipped.
std::vector<MessageBox*> KitScreen::boxes() const
{
    std::vector<MessageBox*> out;
    if (m_scene == nullptr || m_scene->getChildren() == nullptr) return out;
    marmot::MMArray* children = m_scene->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* panel = dynamic_cast<MessageBoxPanel*>(children->objectAtIndex(i));
        if (panel != nullptr && panel->getMessageBox() != nullptr) out.push_back(panel->getMessageBox());
    }
    return out;
}

// A box without a label yields "", which keeps the texts at the same indexes as boxes().
std::vector<std::string> KitScreen::boxTexts() const
{
    std::vector<std::string> out;
    for (MessageBox* box : boxes()) {
        out.push_back(box->getMessageLabel() != nullptr ? box->getMessageLabel()->getString() : "");
    }
    return out;
}

std::string KitScreen::toastText() const
{
    MMToast* toast = Singleton<MMToast>::getInstance();
    return toast->getParent() != nullptr ? toast->getText() : "";
}

std::vector<std::string> KitScreen::labelTexts() const
{
    std::vector<std::string> texts;
    MMToast* toast = Singleton<MMToast>::getInstance();
    // Visits a node before its children. A hidden node ends the walk for its whole branch, so a
    // visible label under a hidden parent is not listed, and the toast is cut off the same way.
    std::function<void(marmot::MMNode*)> visit = [&](marmot::MMNode* node) {
        if (node == nullptr || !node->isVisible() || node == toast) return;
        if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) {
            if (label->getString() != nullptr) texts.push_back(label->getString());
        }
        marmot::MMObject* child = nullptr;
        MMARRAY_FOREACH(node->getChildren(), child) visit(static_cast<marmot::MMNode*>(child));
    };
    visit(m_scene);
    return texts;
}

}  // namespace uikit
