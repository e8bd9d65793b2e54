/*
 * Holds a page's state for the title, back button and text fields without drawing anything; the
 * drawn side reads it later. Titles come from either a plain label or a custom view, and the
 * current kind decides which text is reported. Leaving a page goes through the navigation
 * controller when there is one and otherwise through the overlay.
 */
#include "publisher-account/DaloroUI/DQBaseVC.h"

#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/Tool/URLEncode.h"

DQBaseVC::DQBaseVC() = default;

DQBaseVC::~DQBaseVC() = default;

void DQBaseVC::loadViewIfNeeded()
{
    if (m_viewLoaded) return;
    // Set before the call, so a nested request from within viewDidLoad does not load the page
    // twice.
    m_viewLoaded = true;
    viewDidLoad();
}

void DQBaseVC::viewDidLoad()
{
    createLeftItem();
}

void DQBaseVC::viewWillAppear(bool)
{
    m_hasTitleLabel = true;
    m_titleLabel.clear();
    // A plain title is lost at every appearance and has to be set again afterwards, while a custom
    // title view stays.
    if (m_titleView == kTitleLabel) m_titleView = kNoTitleView;
}

void DQBaseVC::hiddenNavBar(bool hidden)
{
    if (m_navigationController) m_navigationController->setNavigationBarHidden(hidden);
}

void DQBaseVC::setTitle(const std::string& title)
{
    if (!m_hasTitleLabel) return;
    m_titleLabel = title;
    m_titleView = kTitleLabel;
}

void DQBaseVC::SetBarTitleViewWithTitle(const std::string& title, const std::string& imageName)
{
    m_customTitle = title;
    m_customTitleImage = imageName;
    m_titleView = kCustomTitleView;
}

void DQBaseVC::createLeftItem()
{
    m_leftItemShown = true;
    m_leftItemImage = URLEncode::getImagePath("dalo_baseNav");
}

void DQBaseVC::hiddenLeftBtn()
{
    m_leftItemShown = false;
}

void DQBaseVC::removeBarTitleView()
{
    if (m_titleView == kCustomTitleView) m_titleView = kNoTitleView;
}

void DQBaseVC::popAction()
{
    hiddenLeftBtn();
    removeBarTitleView();
    DQBaseNav* nav = m_navigationController;
    if (!nav) {
        dismissViewControllerAnimated(true);
    } else if (nav->viewControllers().size() == 1) {
        nav->dismissViewControllerAnimated(true);
    } else {
        // The stack may hold the last reference to this page, so no member is touched after the
        // pop.
        nav->popViewControllerAnimated(true);
    }
}

bool DQBaseVC::textFieldShouldChangeCharacters(DQTextField* field, int, int, const std::string& replacement)
{
    if (replacement == "\n") {
        field->resignFirstResponder();
        return false;
    }
    return true;
}

void DQBaseVC::endEditing()
{
    for (DQTextField* field : m_fields) field->resignFirstResponder();
}

void DQBaseVC::presentViewController(DQBaseVC* page, bool)
{
    if (!page) return;
    page->m_presenting = this;
    DQOverlay::shared().present(page);
}

void DQBaseVC::dismissViewControllerAnimated(bool)
{
    // Retained across the call: the overlay may hold the last reference.
    retain();
    DQOverlay& overlay = DQOverlay::shared();
    // A page that is not presented skips the overlay and only loses its link to the presenter.
    if (overlay.isPresented(this)) overlay.dismiss(this);
    m_presenting = nullptr;
    release();
}
