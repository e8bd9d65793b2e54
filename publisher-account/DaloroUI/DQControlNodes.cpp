/*
 * Ties the text fields and buttons of the page logic to drawn controls by comparing both sides on
 * each sync. For text and focus, the node remembers the last agreed state, which tells a change
 * made by the user from one made by the logic, and copies it the other way. Buttons only flow from
 * model to screen, apart from taps, which run the action given at creation.
 */
#include "publisher-account/DaloroUI/DQControlNodes.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "extensions/GUI/MMEditBox/MMEditBoxImplLinux.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DaloroUI/DQButton.h"
#include "publisher-account/DaloroUI/DQTextField.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// Gives null when the box uses another implementation; callers check for that before touching the
// keyboard or secure entry.
MMEditBoxImplLinux* linuxImpl(MMEditBox* box)
{
    return dynamic_cast<MMEditBoxImplLinux*>(box->getEditBoxImpl());
}

} // namespace

DQTextFieldNode* DQTextFieldNode::create(DQTextField* field, float widthPoints, float heightPoints, float fontPoints)
{
    auto* node = new DQTextFieldNode(field);
    return DQAutoreleased(node, node->build(widthPoints, heightPoints, fontPoints));
}

bool DQTextFieldNode::build(float widthPoints, float heightPoints, float fontPoints)
{
    if (!init()) return false;
    const MMSize size(pt(widthPoints), pt(heightPoints));
    setContentSize(size);
    m_editBox = MMEditBox::create(size, MMScale9Sprite::create());
    if (!m_editBox) return false;
    m_editBox->setAnchorPoint(MMPoint(0, 0));
    m_editBox->setPosition(MMPoint(0, 0));
    m_editBox->setFontName("Helvetica");
    m_editBox->setFontSize(static_cast<int>(pt(fontPoints)));
    m_editBox->setFontColor(mmc3(51, 51, 51));
    m_editBox->setPlaceholderFontName("Helvetica");
    m_editBox->setPlaceholderFontSize(static_cast<int>(pt(fontPoints)));
    m_editBox->setPlaceholderFontColor(mmc3(170, 170, 170));
    m_placeholder = m_field->placeholder();
    m_editBox->setPlaceHolder(m_placeholder.c_str());
    m_editBox->setTouchPriority(kDQControlTouchPriority);
    addChild(m_editBox);
    // Starting from an empty agreed text lets the first sync treat text already in the model as
    // set by the logic and copy it into the box.
    m_synced.clear();
    m_secure = false;
    sync();
    return true;
}

void DQTextFieldNode::sync()
{
    MMEditBoxImplLinux* impl = linuxImpl(m_editBox);
    // A page may change its fields' placeholders (the registration pages do).
    if (m_field->placeholder() != m_placeholder) {
        m_placeholder = m_field->placeholder();
        m_editBox->setPlaceHolder(m_placeholder.c_str());
    }
    if (m_field->isSecureTextEntry() != m_secure && impl) {
        m_secure = m_field->isSecureTextEntry();
        impl->getNativeField()->setSecureTextEntry(m_secure);
        // The inactive label shows dots or the text from the next set.
        const std::string text = m_editBox->getText();
        m_editBox->setText(text.c_str());
    }
    // Typed text goes to the model; text the logic set goes to the box.
    const std::string typed = m_editBox->getText();
    // m_synced is the text both sides last agreed on. If it is "a", the user has typed "ab" and
    // the logic has set "x", the typed text wins and the model gets "ab". Should the model store
    // something else, the next sync copies that back to the box.
    if (typed != m_synced) {
        m_field->setText(typed);
        m_synced = typed;
    } else if (m_field->text() != m_synced) {
        m_synced = m_field->text();
        m_editBox->setText(m_synced.c_str());
    }
    // Focus: a tap on the box gives it to the model; the logic's changes go to the box.
    const bool editing = impl && impl->isEditState();
    // A change of the box's edit state since the last sync is taken as the user's and goes to the
    // model. Only when the box has not changed does a differing model count as a request from the
    // logic.
    if (editing != m_wasEditing) {
        if (editing) {
            m_field->becomeFirstResponder();
        } else {
            m_field->resignFirstResponder();
        }
    } else if (impl && m_field->isFirstResponder() != editing) {
        if (m_field->isFirstResponder()) {
            m_editBox->touchDownAction(nullptr, 0);
        } else {
            impl->closeKeyboard();
        }
    }
    // Read again because the branches above may have opened or closed the keyboard; a stale value
    // would make the next sync take that for a user's change.
    m_wasEditing = impl && impl->isEditState();
}

void DQTextFieldNode::setInteractive(bool interactive)
{
    // The edit box has its own touch priority, so it is switched off separately from this node.
    m_editBox->setEnabled(interactive);
    DQViewNode::setInteractive(interactive);
}

DQButtonNode* DQButtonNode::create(DQButton* model, float widthPoints, float heightPoints, const Style& style,
                                   std::function<void()> action)
{
    auto* node = new DQButtonNode(model, style);
    return DQAutoreleased(node, node->build(widthPoints, heightPoints, std::move(action)));
}

bool DQButtonNode::build(float widthPoints, float heightPoints, std::function<void()> action)
{
    if (!initBox(MMSize(pt(widthPoints), pt(heightPoints)), m_style.fill)) return false;
    // Skipped for square buttons, because setting a radius also turns clipping on.
    if (m_style.cornerPoints > 0) setLayerCornerRadius(pt(m_style.cornerPoints));
    m_title = makeLabel(m_model->title(), m_style.fontPoints, m_style.titleColor);
    m_icon = MMDrawNode::create();
    if (!m_title || !m_icon) return false;
    m_title->setPosition(MMPoint(getContentSize().width / 2, getContentSize().height / 2));
    content()->addChild(m_title);
    content()->addChild(m_icon);
    // Whether the button is enabled is read at tap time, and an empty action is skipped because
    // calling it would throw.
    addTapTarget(this, [this, action] {
        if (m_model->isEnabled() && action) action();
    });
    refresh();
    return true;
}

void DQButtonNode::sync()
{
    // Hiding is not compared here, as it changes no drawing and is applied below on every sync.
    if (m_model->title() != m_shownTitle || m_model->isSelected() != m_shownSelected ||
        m_model->isEnabled() != m_shownEnabled || !m_drawn) {
        refresh();
    }
    // Calls the base directly: this class's own setVisible would store the combined result in
    // m_pageShows, and a button hidden once by its model could then not reappear.
    DQBoxNode::setVisible(m_pageShows && !m_model->isHidden());
}

void DQButtonNode::setVisible(bool visible)
{
    m_pageShows = visible;
    DQBoxNode::setVisible(visible && !m_model->isHidden());
}

void DQButtonNode::refresh()
{
    m_drawn = true;
    m_shownTitle = m_model->title();
    m_shownSelected = m_model->isSelected();
    m_shownEnabled = m_model->isEnabled();
    m_title->setString(m_shownTitle.c_str());
    // A selected fill with zero alpha counts as unset, so the button keeps its normal fill.
    mmColor4F fill = m_shownSelected && m_style.selectedFill.a > 0 ? m_style.selectedFill : m_style.fill;
    // Halves the alpha of a local copy, so 1 becomes 0.5 and repeated refreshes do not fade it
    // further.
    if (!m_shownEnabled) fill.a *= 0.5f;
    setFillColor(fill);
    // The optional icon callback draws from scratch for the model's current state.
    m_icon->clear();
    if (m_style.icon) m_style.icon(m_icon, getContentSize(), *m_model);
}
