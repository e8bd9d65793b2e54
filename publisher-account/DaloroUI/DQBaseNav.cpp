/*
 * Keeps a stack of retained pages whose last entry is the shown one, and passes appearance,
 * touches and the end of editing on to it. A push or pop changes the stack first, then runs the
 * appearance calls around the start of the transition. An animated change sets a flag that a
 * delayed call clears, and the back gesture is refused meanwhile. Pages point back to the
 * controller without owning it, so that pointer is cleared when they leave.
 */
#include "publisher-account/DaloroUI/DQBaseNav.h"

#include "publisher-account/Tool/DQDelayedCall.h"

namespace {
bool s_panBackInstalled = false;
} // namespace

DQBaseNav::DQBaseNav(DQBaseVC* root)
{
    if (root) {
        root->retain();
        root->setNavigationController(this);
        m_pages.push_back(root);
    }
}

DQBaseNav::~DQBaseNav()
{
    // The pending callback captures this object and must not run after it is gone.
    DQDelayedCall::cancelAll(this);
    for (DQBaseVC* page : m_pages) {
        page->setNavigationController(nullptr);
        page->release();
    }
}

void DQBaseNav::viewDidLoad()
{
    initView();
    for (DQBaseVC* page : m_pages) page->loadViewIfNeeded();
}

void DQBaseNav::initView()
{
    m_barItemsWhite = true;
    m_tint = marmot::mmc4f(1, 1, 1, 1);
}

void DQBaseNav::viewWillAppear(bool animated)
{
    if (DQBaseVC* top = topViewController()) {
        top->loadViewIfNeeded();
        top->viewWillAppear(animated);
    }
}

void DQBaseNav::viewDidAppear(bool animated)
{
    if (DQBaseVC* top = topViewController()) top->viewDidAppear(animated);
}

void DQBaseNav::pushViewController(DQBaseVC* page, bool animated)
{
    if (!page) return;
    page->retain();
    page->setNavigationController(this);
    m_pages.push_back(page);
    page->loadViewIfNeeded();
    page->viewWillAppear(animated);
    startTransition(animated);
    page->viewDidAppear(animated);
}

void DQBaseNav::popViewControllerAnimated(bool animated)
{
    // The root page is never popped.
    if (m_pages.size() < 2) return;
    DQBaseVC* leaving = m_pages.back();
    m_pages.pop_back();
    leaving->setNavigationController(nullptr);
    // This may destroy the page, so it is not used from here on.
    leaving->release();
    DQBaseVC* top = m_pages.back();
    top->viewWillAppear(animated);
    startTransition(animated);
    top->viewDidAppear(animated);
}

void DQBaseNav::startTransition(bool animated)
{
    if (!animated) return;
    m_transitioning = true;
    // Drops the earlier timer, so a push 0.2 seconds after another keeps the flag set until 0.55
    // seconds after the first.
    DQDelayedCall::cancelAll(this);
    DQDelayedCall::after(this, kTransitionSeconds, [this] { m_transitioning = false; });
}

void DQBaseNav::overrideGesture()
{
    s_panBackInstalled = true;
}

bool DQBaseNav::isPanBackEnabled() const
{
    return s_panBackInstalled;
}

bool DQBaseNav::gestureRecognizerShouldBegin() const
{
    if (m_pages.size() == 1) return false;
    return !m_transitioning;
}

void DQBaseNav::endEditing()
{
    DQBaseVC::endEditing();
    if (DQBaseVC* top = topViewController()) top->endEditing();
}

void DQBaseNav::touchesBegan()
{
    DQBaseVC* top = topViewController();
    if (!top) {
        DQBaseVC::touchesBegan();
        return;
    }
    // The page's handler may pop the page, so it is held until the call returns.
    top->retain();
    top->touchesBegan();
    top->release();
}
