// The drawn alert: a dimmed screen with a white box holding the title, the
// message, the text fields and a row of action buttons.

#include <algorithm>

#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQButton.h"
#include "publisher-account/DaloroUI/DQControlNodes.h"

using namespace marmot;

namespace {

// Layout sizes are kept in points; pt() turns them into design units where a node is sized or
// placed directly, while placeFrame and the control nodes take points.
const float kWidth = 270;
const float kFieldHeight = 30;
const float kButtonHeight = 44;
const float kMessageMargin = 16;

mmColor3B colour3(const mmColor4F& c)
{
    // Each channel must lie in 0 to 1, since a larger product would not fit a byte. The cast
    // truncates, so 0.5 gives 127, and alpha is dropped.
    return mmc3(static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255));
}

class AlertNode : public DQViewNode {
public:
    static AlertNode* create(DQAlertController* alert)
    {
        auto* node = new AlertNode(alert);
        return DQAutoreleased(node, node->build());
    }

    // Balances the retain in the constructor, which keeps the alert alive as long as its buttons
    // can call tapAction on it.
    ~AlertNode() override { m_alert->release(); }

private:
    explicit AlertNode(DQAlertController* alert) : m_alert(alert) { m_alert->retain(); }

    bool build()
    {
        if (!init()) return false;
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        setContentSize(screen);
        DQBoxNode* dim = DQBoxNode::create(screen, mmc4f(0, 0, 0, 0.4f));
        if (!dim) return false;
        addChild(dim);

        const std::vector<DQTextField*> fields = m_alert->textFields();
        const bool hasMessage = !m_alert->message().empty();
        // The message wraps inside the box's side margins, as long as it needs.
        MMLabelTTF* message = nullptr;
        float messageHeight = 0;
        if (hasMessage) {
            const DQAlertController::TextStyle& messageStyle = m_alert->messageStyle();
            // A font size of zero or less means the style sets none, so 13 points is used here and
            // 17 for the title.
            message = makeLabel(m_alert->message(), messageStyle.fontPoints > 0 ? messageStyle.fontPoints : 13,
                                colour3(messageStyle.color));
            if (!message) return false;
            message->setDimensions(MMSize(pt(kWidth - 2 * kMessageMargin), 0));
            message->setHorizontalAlignment(kMMTextAlignmentCenter);
            // The label's height is turned back into points and given 6 points of air, with 24 as
            // the least. A 15-point line gives 21 and is raised to 24; three such lines give 51.
            messageHeight = std::max(24.0f, message->getContentSize().height / pointScale() + 6);
        }
        // The sum must match the steps by which y advances below. With a 24-point message and two
        // fields it is 20 + 24 + 24 + 80 + 10 + 44 = 202 points.
        const float height = 20 + 24 + messageHeight + fields.size() * (kFieldHeight + 10) + 10 + kButtonHeight;
        DQBoxNode* box = DQBoxNode::create(MMSize(pt(kWidth), pt(height)), mmc4f(0.97f, 0.97f, 0.97f, 1));
        const DQAlertController::TextStyle& titleStyle = m_alert->titleStyle();
        MMLabelTTF* title = makeLabel(m_alert->title(), titleStyle.fontPoints > 0 ? titleStyle.fontPoints : 17,
                                      colour3(titleStyle.color), true);
        if (!box || !title) return false;
        box->setLayerCornerRadius(pt(13));
        box->setPosition(MMPoint((screen.width - box->getContentSize().width) / 2,
                                 (screen.height - box->getContentSize().height) / 2));
        addChild(box);
        // The title is centred 32 points below the top, the middle of the 24-point band that
        // follows the 20-point margin.
        title->setPosition(MMPoint(pt(kWidth / 2), pt(height - 32)));
        box->content()->addChild(title);
        // Counts points down from the box's top and starts just below the title band (20 + 24).
        // Node positions count upwards, so they are written as height minus y.
        float y = 44;
        if (message) {
            message->setPosition(MMPoint(pt(kWidth / 2), pt(height - y - messageHeight / 2 + 2)));
            box->content()->addChild(message);
            y += messageHeight;
        }
        for (DQTextField* field : fields) {
            DQBoxNode* frame = DQBoxNode::create(MMSize(pt(kWidth - 32), pt(kFieldHeight)), mmc4f(1, 1, 1, 1));
            DQTextFieldNode* input = DQTextFieldNode::create(field, kWidth - 44, kFieldHeight, 13);
            if (!frame || !input) return false;
            frame->setLayerBorderWidth(pt(0.5f), mmc4f(0.7f, 0.7f, 0.7f, 1));
            placeFrame(frame, height, 16, y + 4, kWidth - 32, kFieldHeight);
            // The input is inset 6 points from each side of its frame, 226 points wide inside 238,
            // and is added after the frame so that it draws on top.
            placeFrame(input, height, 22, y + 4, kWidth - 44, kFieldHeight);
            box->content()->addChild(frame);
            box->content()->addChild(input);
            y += kFieldHeight + 10;
        }
        const std::vector<DQAlertController::Action>& actions = m_alert->actions();
        // The buttons share the row equally, so three actions get 90 points each. The empty case
        // avoids dividing by zero.
        const float width = actions.empty() ? kWidth : kWidth / actions.size();
        // Sized once before the loop because each button node is given the address of its element;
        // growing the vector later would leave those pointers dangling.
        m_buttons.resize(actions.size());
        for (size_t i = 0; i < actions.size(); i++) {
            DQButtonNode::Style style;
            style.titleColor = actions[i].style == DQAlertController::kDestructive ? mmc3(255, 59, 48)
                                                                                   : mmc3(0, 122, 255);
            // An action's own colour wins over the red or blue chosen from its style.
            if (actions[i].hasTitleColor) style.titleColor = colour3(actions[i].titleColor);
            m_buttons[i].setTitle(actions[i].title);
            DQButtonNode* button = DQButtonNode::create(&m_buttons[i], width, kButtonHeight, style,
                                                        [this, i] { m_alert->tapAction(i); });
            if (!button) return false;
            placeFrame(button, height, width * i, height - kButtonHeight, width, kButtonHeight);
            box->content()->addChild(button);
        }
        return true;
    }

    DQAlertController* m_alert;
    std::vector<DQButton> m_buttons;
};

} // namespace

DQViewNode* DQAlertController::createView()
{
    return AlertNode::create(this);
}
