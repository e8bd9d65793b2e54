/*
 * Keeps the list of presented pages and timed messages as plain data, and makes sure a drawn root
 * sits in the director's overlay slot to show them. Presenting a page or showing a message changes
 * the list first and then calls ensureRoot(), so calls made before there is a GL view still count
 * and are drawn by a root installed later. Pages are held by a retain that dismiss() or reset()
 * gives back.
 */
#include "publisher-account/DaloroUI/DQOverlay.h"

#include <algorithm>

#include "marmot/MMDirector.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/Tool/DQDelayedCall.h"

using marmot::MMDirector;

DQOverlay& DQOverlay::shared()
{
    static DQOverlay s_overlay;
    return s_overlay;
}

DQOverlay::~DQOverlay()
{
    // The process is ending: the pages and the node go with it.
}

void DQOverlay::reset()
{
    DQOverlay& overlay = shared();
    // Timed removals capture the overlay, so they are cancelled before the messages they refer to
    // are cleared.
    DQDelayedCall::cancelAll(&overlay);
    std::vector<DQBaseVC*> pages;
    // The list is emptied before the releases, so code run by a page's destructor already sees no
    // presented pages.
    pages.swap(overlay.m_pages);
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) (*it)->release();
    overlay.m_messages.clear();
    DQWindow::reset();
    if (overlay.m_root) {
        MMDirector* director = MMDirector::sharedDirector();
        // The slot is cleared only if it still holds this root; another node placed there since is
        // left alone.
        if (director->getOverlayNode() == overlay.m_root) director->setOverlayNode(nullptr);
        overlay.m_root->release();
        overlay.m_root = nullptr;
    }
}

bool DQOverlay::isPresented(const DQBaseVC* page) const
{
    return std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end();
}

void DQOverlay::present(DQBaseVC* page)
{
    if (!page || isPresented(page)) return;
    page->retain();
    m_pages.push_back(page);
    page->loadViewIfNeeded();
    page->viewWillAppear(true);
    ensureRoot();
    page->viewDidAppear(true);
}

void DQOverlay::dismiss(DQBaseVC* page)
{
    auto at = std::find(m_pages.begin(), m_pages.end(), page);
    if (at == m_pages.end()) return;
    // With pages A, B, C, dismissing B leaves A and releases C, then B.
    std::vector<DQBaseVC*> leaving(at, m_pages.end());
    m_pages.erase(at, m_pages.end());
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->release();
}

int DQOverlay::showMessage(DQOverlayMessage::Kind kind, const std::string& text, float seconds)
{
    DQOverlayMessage message;
    message.id = m_nextMessageId++;
    message.kind = kind;
    message.text = text;
    message.seconds = seconds;
    m_messages.push_back(message);
    const int id = message.id;
    if (seconds > 0) DQDelayedCall::after(this, seconds, [this, id] { removeMessage(id); });
    ensureRoot();
    return id;
}

int DQOverlay::showProgress(float backdropAlpha)
{
    const int id = showMessage(DQOverlayMessage::kProgress, "", 0);
    m_messages.back().backdropAlpha = backdropAlpha;
    return id;
}

void DQOverlay::removeMessage(int id)
{
    m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(),
                                    [id](const DQOverlayMessage& message) { return message.id == id; }),
                     m_messages.end());
}

void DQOverlay::ensureRoot()
{
    MMDirector* director = MMDirector::sharedDirector();
    if (!director->getOpenGLView()) return;
    if (m_root && director->getOverlayNode() == m_root) return;
    if (m_root) m_root->release();
    m_root = DQOverlayNode::create();
    if (!m_root) return;
    m_root->retain();
    director->setOverlayNode(m_root);
}
