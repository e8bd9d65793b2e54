// The drawn web page: a white page with the red busy indicator while it
// loads. In the game's window the web view then shows in the page area under
// the navigation bar, following the node (the indicator stays over it, in the
// page's own room, until the page has painted); a page whose engine ended
// gives way to a message with back and retry. In the browser a note says
// where the page went, or why it did not.

#include <cmath>

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQWebPageVC.h"

using namespace marmot;

namespace {

const char* deathText(DQWebView::Death death)
{
    switch (death) {
    case DQWebView::kPageTooLarge: return "页面占用的内存太多，已被停止";
    case DQWebView::kProgramEnded: return "显示页面的程序意外退出了";
    default: return "页面意外停止运行了";
    }
}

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
        const bool dead = web.isDead();
        // The page area: the whole page less the bar above it, where the
        // node is now.
        const MMSize size = getContentSize();
        float top = size.height;
        DQBaseNav* nav = m_page->navigationController();
        if (nav && !nav->isNavigationBarHidden()) top -= pt(DQBaseNav::kBarPoints);

        m_spinner->setVisible(busy && !dead);
        m_spinner->setRotation(static_cast<float>(static_cast<int>(m_clock * 12) % 12) * 30);
        showBrowserNote(!busy && web.mode() == DQWebView::kBrowser && !web.history().empty());
        m_dead->setVisible(dead);
        if (dead) {
            m_dead->setPosition(MMPoint(size.width / 2, top / 2));
            if (web.death() != m_shownDeath) {
                m_shownDeath = web.death();
                m_deadReason->setString(deathText(m_shownDeath));
            }
        }
        if (web.mode() != DQWebView::kInGame) return;
        const MMPoint from = convertToWorldSpace(MMPoint(0, 0));
        const MMPoint to = convertToWorldSpace(MMPoint(size.width, top));
        web.setFrame(MMRect(from.x, from.y, to.x - from.x, to.y - from.y));
        // Until the page has painted, the indicator shows over it in its room.
        web.setBusyIndicator(busy && !dead, convertToWorldSpace(m_spinner->getPosition()));
        // The page shows once its load has finished, only while nothing of
        // the client lies above it, and not while it is dead.
        web.setVisible(m_page->isPageShowable() && !dead && m_interactive && DQIsShown(this));
    }

private:
    explicit WebPageNode(DQWebPageVC* page) : m_page(page) { m_page->retain(); }

    void showBrowserNote(bool show)
    {
        m_note->setVisible(show);
        m_noteReason->setVisible(false);
        if (!show) return;
        const SystemUrlOpener::Outcome& outcome = m_page->webView().browserOutcome();
        if (outcome.opened()) {
            m_note->setString("页面已在浏览器中打开");
            return;
        }
        m_note->setString("页面没有在浏览器中打开");
        m_noteReason->setString(DQWebView::openerFailureText(outcome).c_str());
        m_noteReason->setVisible(true);
    }

    // A button of the dead page's message: a rounded box with its title.
    DQBoxNode* messageButton(const char* title, bool strong, const MMPoint& centre, std::function<void()> action)
    {
        const mmColor4F blue = mmc4f(0.12f, 0.39f, 0.86f, 1);
        DQBoxNode* button = DQBoxNode::create(MMSize(pt(100), pt(40)), strong ? blue : mmc4f(1, 1, 1, 1));
        MMLabelTTF* label = makeLabel(title, 16, strong ? mmc3(255, 255, 255) : mmc3(30, 100, 220), true);
        if (!button || !label) return nullptr;
        button->setLayerCornerRadius(pt(6));
        if (!strong) button->setLayerBorderWidth(pt(1), blue);
        button->setAnchorPoint(MMPoint(0.5f, 0.5f));
        button->setPosition(centre);
        label->setPosition(MMPoint(pt(50), pt(20)));
        button->addChild(label);
        m_dead->addChild(button);
        addTapTarget(button, std::move(action));
        return button;
    }

    bool buildDeadPage()
    {
        m_dead = DQViewNode::create();
        MMLabelTTF* title = makeLabel("页面出错了", 18, mmc3(51, 51, 51), true);
        m_deadReason = makeLabel(deathText(DQWebView::kPageCrashed), 14, mmc3(102, 102, 102));
        if (!m_dead || !title || !m_deadReason) return false;
        title->setPosition(MMPoint(0, pt(56)));
        m_deadReason->setPosition(MMPoint(0, pt(24)));
        m_dead->addChild(title);
        m_dead->addChild(m_deadReason);
        // Back as the bar's back does; retry loads the page again.
        DQWebPageVC* page = m_page;
        if (!messageButton("返回", false, MMPoint(-pt(60), -pt(30)), [page] { page->popAction(); })) return false;
        if (!messageButton("重试", true, MMPoint(pt(60), -pt(30)), [page] { page->reloadPage(); })) return false;
        m_dead->setVisible(false);
        addChild(m_dead);
        return true;
    }

    bool build()
    {
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        if (!initBox(screen, mmc4f(1, 1, 1, 1))) return false;
        m_note = makeLabel("页面已在浏览器中打开", 16, mmc3(102, 102, 102));
        m_noteReason = makeLabel("", 13, mmc3(150, 150, 150));
        m_spinner = MMDrawNode::create();
        if (!m_note || !m_noteReason || !m_spinner || !buildDeadPage()) return false;
        m_note->setPosition(MMPoint(screen.width / 2, screen.height / 2));
        m_noteReason->setPosition(MMPoint(screen.width / 2, screen.height / 2 - pt(26)));
        addChild(m_note);
        addChild(m_noteReason);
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
    MMLabelTTF* m_noteReason = nullptr;
    MMDrawNode* m_spinner = nullptr;
    DQViewNode* m_dead = nullptr;
    MMLabelTTF* m_deadReason = nullptr;
    DQWebView::Death m_shownDeath = DQWebView::kPageCrashed;
    float m_clock = 0;
};

} // namespace

DQViewNode* DQWebPageVC::createView()
{
    return WebPageNode::create(this);
}
