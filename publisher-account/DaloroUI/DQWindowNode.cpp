// The drawn window above the game: its background colour over the whole
// screen (the game shows through, dimmed) and its root page's view.

#include "marmot/MMDirector.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQWindow.h"

using namespace marmot;

namespace {

class WindowNodeView : public DQViewNode {
public:
    static WindowNodeView* create(DQWindow* window)
    {
        auto* node = new WindowNodeView(window);
        return DQAutoreleased(node, node->build());
    }

    void onEnter() override
    {
        DQViewNode::onEnter();
        scheduleUpdate();
    }

    void update(float dt) override
    {
        mmColor4F fill = m_window->backgroundColor();
        fill.a = m_alpha.step(dt);
        m_background->setFillColor(fill);
    }

    void sync() override
    {
        if (m_window->backgroundRevision() != m_revision) {
            m_revision = m_window->backgroundRevision();
            DQViewAnimation fade;
            fade.seconds = m_window->backgroundSeconds();
            m_alpha.retarget(m_window->backgroundColor().a, fade);
        }
        DQBaseVC* root = m_window->rootViewController();
        if (root != m_shownRoot) {
            if (m_rootNode) m_rootNode->removeFromParentAndCleanup(true);
            m_shownRoot = root;
            m_rootNode = root ? root->createView() : nullptr;
            if (m_rootNode) addChild(m_rootNode, 1);
        }
    }

private:
    explicit WindowNodeView(DQWindow* window) : m_window(window) {}

    bool build()
    {
        if (!init()) return false;
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        setContentSize(screen);
        m_background = DQBoxNode::create(screen, mmc4f(0, 0, 0, 0));
        if (!m_background) return false;
        addChild(m_background, 0);
        // A window starts clear; sync takes it to its colour as the model says.
        m_revision = -1;
        m_alpha = DQTween(0);
        sync();
        update(0);
        return true;
    }

    DQWindow* m_window;  // kept alive while drawn (DQSubviewNodes)
    DQBoxNode* m_background = nullptr;
    DQTween m_alpha;
    int m_revision = 0;
    DQBaseVC* m_shownRoot = nullptr;
    DQViewNode* m_rootNode = nullptr;
};

} // namespace

DQViewNode* DQWindow::createView()
{
    return WindowNodeView::create(this);
}
