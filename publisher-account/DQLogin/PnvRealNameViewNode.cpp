// The drawn real-name view: a white panel with its explanation, the two
// fields in rounded boxes and the decline and submit buttons.

#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DQLogin/PnvRealNameView.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQControlNodes.h"

using namespace marmot;

namespace {

const mmColor4F kBorderGrey = {0.83f, 0.83f, 0.83f, 1};

// Draws one PnvRealNameView and forwards its taps. It holds a reference to the view from
// construction to destruction, so the m_view used by the button and blank-tap actions stays valid
// while the node lives.
class RealNameNode : public DQBoxNode {
public:
    static RealNameNode* create(PnvRealNameView* view)
    {
        auto* node = new RealNameNode(view);
        return DQAutoreleased(node, node->build());
    }

    ~RealNameNode() override { m_view->release(); }

    // Follows the view's hidden flag and submit frame. The frame is placed again each time because
    // layoutSubviews may widen it from 126 to 264 points after the node was built. m_submit must
    // exist by then, so build calls this only after its null check.
    void sync() override
    {
        setVisible(!m_view->isHidden());
        placeFrame(m_submit, 310, m_view->btnFrame().origin.x, m_view->btnFrame().origin.y,
                   m_view->btnFrame().size.width, m_view->btnFrame().size.height);
    }

private:
    explicit RealNameNode(PnvRealNameView* view) : m_view(view) { m_view->retain(); }

    bool build()
    {
        if (!initBox(MMSize(pt(300), pt(310)), mmc4f(1, 1, 1, 1))) return false;
        setLayerCornerRadius(pt(8));
        setBlankTapAction([this] { m_view->touchesBegan(); });
        MMLabelTTF* title = makeLabel("实名认证", 20, mmc3(51, 51, 51), true);
        MMLabelTTF* note = makeLabel("根据国家相关规定，需要用户进行实名认证", 12, mmc3(120, 120, 120));
        DQBoxNode* nameBox = DQBoxNode::create(MMSize(pt(264), pt(44)), mmc4f(1, 1, 1, 1));
        DQBoxNode* numberBox = DQBoxNode::create(MMSize(pt(264), pt(44)), mmc4f(1, 1, 1, 1));
        DQTextFieldNode* name = DQTextFieldNode::create(&m_view->realNameF(), 244, 40, 16);
        DQTextFieldNode* number = DQTextFieldNode::create(&m_view->userNumberF(), 244, 40, 16);
        DQButtonNode::Style filled;
        filled.fill = kDQOrange;
        filled.cornerPoints = 5;
        filled.fontPoints = 17;
        m_submit = DQButtonNode::create(&m_view->btn(), m_view->btnFrame().size.width, 44, filled,
                                        [this] { m_view->btnClick(); });
        DQButtonNode::Style grey = filled;
        grey.fill = kDQDeclineGrey;
        const MMRect& refuse = m_view->refuseBtnFrame();
        DQButtonNode* decline =
            DQButtonNode::create(&m_view->refuseBtn(), refuse.size.width, 44, grey, [this] { m_view->cancelBtnClick(); });
        // Tested together before a part is placed or added, so one failed part fails the whole
        // build.
        if (!title || !note || !nameBox || !numberBox || !name || !number || !m_submit || !decline) return false;
        // Label heights count up from the bottom: 310 - 32 puts the title 32 points below the
        // panel's top edge.
        title->setPosition(MMPoint(pt(150), pt(310 - 32)));
        note->setPosition(MMPoint(pt(150), pt(310 - 62)));
        for (DQBoxNode* box : {nameBox, numberBox}) {
            box->setLayerCornerRadius(pt(5));
            box->setLayerBorderWidth(pt(1), kBorderGrey);
        }
        placeFrame(nameBox, 310, 18, 90, 264, 44);
        placeFrame(numberBox, 310, 18, 150, 264, 44);
        // Each field lies inside its box, 10 points in from the sides and 2 from top and bottom:
        // the box spans 18 to 282 across, the field 28 to 272.
        placeFrame(name, 310, 28, 92, 244, 40);
        placeFrame(number, 310, 28, 152, 244, 40);
        placeFrame(decline, 310, refuse.origin.x, refuse.origin.y, refuse.size.width, refuse.size.height);
        // The list type is spelled out because the parts have different pointer types. The boxes
        // come before the fields so that the fields are drawn over them.
        for (MMNode* part : std::initializer_list<MMNode*>{title, note, nameBox, numberBox, name, number, decline,
                                                            m_submit}) {
            content()->addChild(part);
        }
        sync();
        return true;
    }

    PnvRealNameView* m_view;
    DQButtonNode* m_submit = nullptr;
};

} // namespace

DQViewNode* PnvRealNameView::createView()
{
    return RealNameNode::create(this);
}
