// The drawn notice view: a white panel with the title, the notice text in a
// scrolling area (only a text taller than the area scrolls) and a close button.

#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DQLogin/PnvNoticeView.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQButton.h"
#include "publisher-account/DaloroUI/DQControlNodes.h"
#include "publisher-account/Tool/LabelHeight.h"

using namespace marmot;
using marmot::extension::MMScrollView;

namespace {

// Draws a PnvNoticeView and holds a reference to it, since the close button's action calls into
// it. The view does the layout arithmetic in points; this node supplies the font measurement and
// scales the results.
class NoticeNode : public DQBoxNode {
public:
    static NoticeNode* create(PnvNoticeView* view)
    {
        auto* node = new NoticeNode(view);
        return DQAutoreleased(node, node->build());
    }

    ~NoticeNode() override { m_view->release(); }

    void sync() override { setVisible(!m_view->isHidden()); }

    void setInteractive(bool interactive) override
    {
        // The scroll view has its own touch switch, so it is set along with the base class. build
        // must have made m_scroll before this is called.
        m_scroll->setTouchEnabled(interactive);
        DQBoxNode::setInteractive(interactive);
    }

private:
    explicit NoticeNode(PnvNoticeView* view) : m_view(view) { m_view->retain(); }

    bool build()
    {
        if (!initBox(MMSize(pt(300), pt(310)), mmc4f(1, 1, 1, 1))) return false;
        setLayerCornerRadius(pt(8));
        const float fontPoints = PnvNoticeView::kFontPoints;
        // The label is measured in points, with the font at point size.
        m_view->layoutSubviews([](float width, const std::string& text) {
            return LabelHeight::getLabelHeightByWidth(pt(width), text, "Helvetica", pt(PnvNoticeView::kFontPoints)) /
                   pointScale();
        });
        const MMRect& area = m_view->scorllViewFrame();
        MMLabelTTF* title = makeLabel("公告", 20, mmc3(51, 51, 51), true);
        // The height of 0 leaves the label free to grow as the text wraps at the area's width.
        MMLabelTTF* text = MMLabelTTF::create(m_view->content().c_str(), "Helvetica", pt(fontPoints),
                                              MMSize(pt(area.size.width), 0), kMMTextAlignmentLeft);
        MMNode* container = MMNode::create();
        m_scroll = MMScrollView::create(MMSize(pt(area.size.width), pt(area.size.height)), container);
        DQButtonNode::Style filled;
        filled.fill = kDQOrange;
        filled.cornerPoints = 5;
        m_closeModel.setTitle("关闭");
        DQButtonNode* close = DQButtonNode::create(&m_closeModel, 264, 40, filled, [this] { m_view->cancelBtnClick(); });
        if (!title || !text || !container || !m_scroll || !close) return false;
        title->setPosition(MMPoint(pt(150), pt(310 - 28)));
        content()->addChild(title);
        text->setColor(mmc3(0, 0, 0));
        text->setAnchorPoint(MMPoint(0, 0));
        const float contentHeight = pt(m_view->contentHeight());
        // Aligns the text's top with the content's top: a 120-point text in the 196-point area is
        // raised by 76 points, while one that fills the content sits at 0.
        text->setPosition(MMPoint(0, contentHeight - text->getContentSize().height));
        container->addChild(text);
        m_scroll->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
        m_scroll->setTouchPriority(kDQControlTouchPriority);
        m_scroll->setBounceable(m_view->scrolls());
        // placeFrame sizes the container; the container holds the whole text.
        placeFrame(m_scroll, 310, area.origin.x, area.origin.y, area.size.width, area.size.height);
        m_scroll->setContentSize(MMSize(pt(area.size.width), contentHeight));
        // The top of the text shows first.
        m_scroll->setContentOffset(MMPoint(0, pt(area.size.height) - contentHeight));
        content()->addChild(m_scroll);
        placeFrame(close, 310, 18, 258, 264, 40);
        content()->addChild(close);
        return true;
    }

    PnvNoticeView* m_view;
    // Null until build creates it; the pointer is not retained here, as the node tree owns the
    // scroll view.
    MMScrollView* m_scroll = nullptr;
    DQButton m_closeModel;
};

} // namespace

DQViewNode* PnvNoticeView::createView()
{
    return NoticeNode::create(this);
}
