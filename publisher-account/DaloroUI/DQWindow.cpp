/*
 * Keeps the register of windows in file-level variables: the game's window, the key window and
 * those that have been shown. Only the game's window is retained there; the others are plain
 * pointers, which the destructor takes out. makeKeyAndVisible enters a window, makes it key, lets
 * its root page appear and then tells the overlay.
 */
#include "publisher-account/DaloroUI/DQWindow.h"

#include <algorithm>

#include "marmot/MMDirector.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQViewNode.h"

using marmot::MMDirector;
using marmot::MMRect;
using marmot::MMSize;

namespace {

DQWindow* s_application = nullptr;  // retained
const DQWindow* s_key = nullptr;
std::vector<DQWindow*> s_shown;
int s_nextOrder = 1;
MMSize s_screenForTests(0, 0);

} // namespace

DQWindow* DQWindow::create()
{
    auto* window = new DQWindow();
    window->autorelease();
    return window;
}

DQWindow::DQWindow() : DQView(MMRect(0, 0, mainScreenSize().width, mainScreenSize().height)) {}

DQWindow::~DQWindow()
{
    if (s_key == this) s_key = nullptr;
    s_shown.erase(std::remove(s_shown.begin(), s_shown.end(), this), s_shown.end());
    if (m_root) m_root->release();
}

DQWindow* DQWindow::applicationWindow()
{
    // s_application is set before the window is shown, so a nested call finds it rather than
    // making a second one.
    if (!s_application) {
        s_application = new DQWindow();
        s_application->makeKeyAndVisible();
    }
    return s_application;
}

DQWindow* DQWindow::keyWindow()
{
    // A key window counts only while it is in s_shown; otherwise the game's window answers, made
    // and shown now if need be.
    for (DQWindow* window : s_shown) {
        if (window == s_key) return window;
    }
    return applicationWindow();
}

std::vector<DQWindow*> DQWindow::visibleWindows()
{
    std::vector<DQWindow*> windows;
    for (DQWindow* window : s_shown) {
        if (window->isVisible()) windows.push_back(window);
    }
    // Level decides first: with order 1 at level 2000 and orders 2 and 3 at level 0, the result is
    // 2, 3, 1.
    std::stable_sort(windows.begin(), windows.end(), [](const DQWindow* a, const DQWindow* b) {
        if (a->m_level != b->m_level) return a->m_level < b->m_level;
        return a->m_shownOrder < b->m_shownOrder;
    });
    return windows;
}

MMSize DQWindow::mainScreenSize()
{
    if (s_screenForTests.width > 0 && s_screenForTests.height > 0) return s_screenForTests;
    MMDirector* director = MMDirector::sharedDirector();
    const MMSize size = director->getWinSize();
    if (!director->getOpenGLView() || size.width <= 0) return MMSize(320, 480);
    const float scale = DQViewNode::pointScale();
    return MMSize(size.width / scale, size.height / scale);
}

void DQWindow::setMainScreenSizeForTests(const MMSize& size)
{
    s_screenForTests = size;
}

void DQWindow::reset()
{
    if (s_application) {
        // Subviews may hold what holds the window: let go of them first.
        std::vector<DQView*> views = s_application->subviews();
        for (DQView* view : views) view->removeFromSuperview();
        s_application->release();
        s_application = nullptr;
    }
    s_key = nullptr;
    s_shown.clear();
    s_screenForTests = MMSize(0, 0);
}

void DQWindow::makeKeyAndVisible()
{
    s_key = this;
    // The order number is given on the first showing only, so showing the window again does not
    // raise it above others of its level.
    if (!m_visible) {
        m_visible = true;
        m_shownOrder = s_nextOrder++;
        s_shown.push_back(this);
    }
    setHidden(false);
    if (m_root && !m_rootAppeared) {
        // Set before the callbacks, so showing the window again from one of them does not repeat
        // the appearance.
        m_rootAppeared = true;
        // Held through its appearance, which may close this window.
        DQBaseVC* root = m_root;
        root->retain();
        root->loadViewIfNeeded();
        root->viewWillAppear(false);
        root->viewDidAppear(false);
        root->release();
    }
    DQOverlay::shared().windowsChanged();
}

void DQWindow::resignKeyWindow()
{
    if (s_key == this) s_key = nullptr;
}

bool DQWindow::isKeyWindow() const
{
    return keyWindow() == this;
}

void DQWindow::setRootViewController(DQBaseVC* page)
{
    if (page == m_root) return;
    // The new page is retained before the old one is released. It appears at the next
    // makeKeyAndVisible, not here.
    if (page) page->retain();
    if (m_root) m_root->release();
    m_root = page;
    m_rootAppeared = false;
}

void DQWindow::setBackgroundColor(const marmot::mmColor4F& color, float seconds)
{
    m_background = color;
    m_backgroundSeconds = seconds;
    // The drawn window compares this number, so setting the same colour again still starts a new
    // fade.
    m_backgroundRevision++;
}
