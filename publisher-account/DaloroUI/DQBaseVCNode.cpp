// The drawn forms of the base page and of the navigation controller.

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"

using namespace marmot;

namespace {

// A screen-sized page, empty until a subclass fills it.
DQViewNode* screenPage()
{
    DQViewNode* node = DQViewNode::create();
    node->setContentSize(MMDirector::sharedDirector()->getWinSize());
    return node;
}

// The bar with the top page's title and back button, above that page's view.
class NavNode : public DQViewNode {
public:
    static NavNode* create(DQBaseNav* nav)
    {
        auto* node = new NavNode(nav);
        return DQAutoreleased(node, node->build());
    }

    void sync() override
    {
        DQBaseVC* top = m_nav->topViewController();
        if (top != m_shownPage) {
            if (m_pageNode) m_pageNode->removeFromParentAndCleanup(true);
            m_pageNode = top ? top->createView() : nullptr;
            if (m_pageNode) addChild(m_pageNode, 0);
            m_shownPage = top;
        }
        m_bar->setVisible(!m_nav->isNavigationBarHidden());
        const std::string title = top ? top->titleText() : std::string();
        const bool showTitle = top && top->titleView() != DQBaseVC::kNoTitleView;
        if (title != m_title) {
            m_titleLabel->setString(title.c_str());
            m_title = title;
        }
        m_titleLabel->setVisible(showTitle);
        m_back->setVisible(top && top->isLeftItemShown());
    }

private:
    explicit NavNode(DQBaseNav* nav) : m_nav(nav) {}

    bool build()
    {
        if (!init()) return false;
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        setContentSize(screen);
        m_bar = DQBoxNode::create(MMSize(screen.width, pt(DQBaseNav::kBarPoints)), mmc4f(0.13f, 0.13f, 0.16f, 1));
        m_titleLabel = makeLabel("", 20, mmc3(255, 255, 255), true);
        m_back = DQViewNode::create();
        auto* arrow = MMDrawNode::create();
        if (!m_bar || !m_titleLabel || !m_back || !arrow) return false;
        m_bar->setPosition(MMPoint(0, screen.height - pt(DQBaseNav::kBarPoints)));
        addChild(m_bar, 1);
        m_titleLabel->setPosition(MMPoint(screen.width / 2, pt(DQBaseNav::kBarPoints / 2)));
        m_bar->addChild(m_titleLabel);
        // The back button: a white chevron in a 30 x 25 point button.
        placeFrame(m_back, DQBaseNav::kBarPoints, 15, 9.5f, 30, 25);
        MMPoint chevron[3] = {MMPoint(pt(8), pt(12.5f)), MMPoint(pt(20), pt(24)), MMPoint(pt(20), pt(1))};
        arrow->drawPolygon(chevron, 3, mmc4f(1, 1, 1, 1), 0, mmc4f(0, 0, 0, 0));
        m_back->addChild(arrow);
        m_bar->addChild(m_back);
        addTapTarget(m_back, [this] {
            if (DQBaseVC* top = m_nav->topViewController()) top->popAction();
        });
        return true;
    }

    DQBaseNav* m_nav;
    DQBaseVC* m_shownPage = nullptr;
    DQViewNode* m_pageNode = nullptr;
    DQBoxNode* m_bar = nullptr;
    MMLabelTTF* m_titleLabel = nullptr;
    std::string m_title;
    DQViewNode* m_back = nullptr;
};

} // namespace

DQViewNode* DQBaseVC::createView()
{
    return screenPage();
}

DQViewNode* DQBaseNav::createView()
{
    return NavNode::create(this);
}
