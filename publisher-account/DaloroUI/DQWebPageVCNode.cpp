// The drawn web page: a white page with the red busy indicator while it
// loads. In the game's window the web view then shows in the page area under
// the navigation bar, following the node; in the browser a note says where
// the page went.

#include <cmath>

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWebPageVC.h"

using namespace marmot;

namespace {

class WebPageNode : public DQBoxNode {
public:
    static WebPageNode* create(DQWebPageVC* page)
    {
        auto* node = new WebPageNode(page);
        return DQAutoreleased(node, node->build());
    }

    ~WebPageNode() override { m_page->release(); }

    void onEnter() override
    {
        DQBoxNode::onEnter();
        scheduleUpdate();
    }

    void onExit() override
    {
        m_page->webView().setVisible(false);
        DQBoxNode::onExit();
    }

    void setInteractive(bool interactive) override
    {
        DQBoxNode::setInteractive(interactive);
        m_interactive = interactive;
    }

    void update(float dt) override
    {
        m_clock += dt;
        const bool busy = m_page->isIndicatorAnimating();
        DQWebView& web = m_page->webView();
        m_spinner->setVisible(busy);
        m_spinner->setRotation(static_cast<float>(static_cast<int>(m_clock * 12) % 12) * 30);
        m_note->setVisible(!busy && web.mode() == DQWebView::kBrowser && !web.history().empty());
        if (web.mode() != DQWebView::kInGame) return;
        // The page area: the whole page less the bar above it, where the
        // node is now.
        const MMSize size = getContentSize();
        float top = size.height;
        DQBaseNav* nav = m_page->navigationController();
        if (nav && !nav->isNavigationBarHidden()) top -= pt(DQBaseNav::kBarPoints);
        const MMPoint from = convertToWorldSpace(MMPoint(0, 0));
        const MMPoint to = convertToWorldSpace(MMPoint(size.width, top));
        web.setFrame(MMRect(from.x, from.y, to.x - from.x, to.y - from.y));
        // The busy indicator is drawn by the game: the page shows once it
        // stops, and only while nothing of the client lies above it.
        web.setVisible(!busy && m_interactive && DQIsShown(this));
    }

private:
    explicit WebPageNode(DQWebPageVC* page) : m_page(page) { m_page->retain(); }

    bool build()
    {
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        if (!initBox(screen, mmc4f(1, 1, 1, 1))) return false;
        m_note = makeLabel("页面已在浏览器中打开", 16, mmc3(102, 102, 102));
        m_spinner = MMDrawNode::create();
        if (!m_note || !m_spinner) return false;
        m_note->setPosition(MMPoint(screen.width / 2, screen.height / 2));
        addChild(m_note);
        const MMRect& frame = m_page->indicatorFrame();
        m_spinner->setPosition(MMPoint(pt(frame.origin.x + frame.size.width / 2),
                                       screen.height - pt(frame.origin.y + frame.size.height / 2)));
        for (int k = 0; k < 12; k++) {
            const float a = 6.2831853f * k / 12;
            DQViewNode::stroke(m_spinner, MMPoint(pt(8) * std::cos(a), pt(8) * std::sin(a)),
                               MMPoint(pt(16) * std::cos(a), pt(16) * std::sin(a)), pt(3),
                               mmc4f(0.9f, 0.1f, 0.1f, 0.3f + 0.7f * k / 11));
        }
        addChild(m_spinner);
        update(0);
        return true;
    }

    DQWebPageVC* m_page;
    bool m_interactive = true;
    MMLabelTTF* m_note = nullptr;
    MMDrawNode* m_spinner = nullptr;
    float m_clock = 0;
};

} // namespace

DQViewNode* DQWebPageVC::createView()
{
    return WebPageNode::create(this);
}
