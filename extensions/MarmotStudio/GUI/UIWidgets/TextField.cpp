/*
 * Wraps an editable label as a touch widget and keeps its text, mask and size in step. Text, font
 * and keyboard state live in the renderer made by initRenderer, and most accessors forward to it
 * unchecked, so it must exist before they are called. A touch that hits opens the keyboard; the
 * renderer's input callbacks then raise flags, which update polls, reports to the listener and
 * clears. setMaxLength and the password setters send the current text through setText again, and
 * setText ends in a refit of label and widget size.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/TextField.h"

#include "extensions/MarmotStudio/GUI/UIWidgets/UICCTextField.h"
#include "marmot/support/mmUTF8.h"

namespace marmot {
namespace ui {

TextField::TextField()
    : m_textFieldRenderer(nullptr),
      m_touchWidth(0.0f),
      m_touchHeight(0.0f),
      m_useTouchArea(false),
      m_textFieldEventListener(nullptr),
      m_textFieldEventSelector(nullptr)
{
}

TextField::~TextField()
{
    m_textFieldEventListener = nullptr;
    m_textFieldEventSelector = nullptr;
}

TextField* TextField::create()
{
    TextField* widget = new TextField();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    // autorelease has not been called yet, so no pool holds the widget and it can be deleted
    // outright.
    delete widget;
    return nullptr;
}

MMObject* TextField::createInstance() { return create(); }

extension::ObjectFactory::TInfo TextField::Type("TextField", &TextField::createInstance);

bool TextField::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TextField::onEnter()
{
    Widget::onEnter();
    // The event checks live in update, so without this call the renderer's flags would be raised
    // but never reported.
    scheduleUpdate();
}

void TextField::initRenderer()
{
    m_textFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20);
    // The MMNode:: prefix calls the node's own addChild, so the label is attached as a plain child
    // whatever Widget does with children added to it.
    MMNode::addChild(m_textFieldRenderer, -1, -1);
}

// Once called, the given area replaces the widget's rectangle in hitTest. A zero size does not
// switch back, because m_useTouchArea stays true.
void TextField::setTouchSize(const MMSize& size)
{
    m_useTouchArea = true;
    m_touchWidth = size.width;
    m_touchHeight = size.height;
}

void TextField::setText(const char* text)
{
    std::string strText = text ? text : "";
    if (isMaxLengthEnabled()) {
        int max = getMaxLength();
        int textCount = mm_utf8_char_count(strText.c_str());
        int totalCount = textCount + mm_utf8_char_count(getStringValue());
        // The sum with the old text only decides whether to cut; the cut itself looks at the new
        // text alone. With a limit of 5 and an old "abc", a new "abcd" gives 7 but keeps its 4
        // characters, while "abcdefg" gives 10 and becomes "abcde".
        if (totalCount > max) strText.resize(mm_utf8_prefix_length(strText.c_str(), strText.size(), max));
    }
    if (isPasswordEnabled()) {
        m_textFieldRenderer->setPasswordText(strText.c_str());
        // Emptying the label makes insertText count from zero. With a limit of 5 and an old text
        // of 4 characters, it would otherwise append just 1 character of the new text. insertText
        // also redraws the mask once the text is stored.
        m_textFieldRenderer->setString("");
        m_textFieldRenderer->insertText(strText.c_str(), static_cast<int>(strText.size()));
    } else {
        m_textFieldRenderer->setString(strText.c_str());
    }
    textfieldRendererScaleChangedWithSize();
}

void TextField::setPlaceHolder(const char* value)
{
    m_textFieldRenderer->setPlaceHolder(value);
    textfieldRendererScaleChangedWithSize();
}

const char* TextField::getPlaceHolder() { return m_textFieldRenderer->getPlaceHolder(); }

void TextField::setFontSize(int size)
{
    m_textFieldRenderer->setFontSize(static_cast<float>(size));
    textfieldRendererScaleChangedWithSize();
}

void TextField::setFontName(const char* name)
{
    m_textFieldRenderer->setFontName(name ? name : "");
    textfieldRendererScaleChangedWithSize();
}

// The box lasts until the next refit, which sets the dimensions to zero or to m_size.
void TextField::setTextAreaSize(const MMSize& size) { m_textFieldRenderer->setDimensions(size); }

void TextField::setTextHorizontalAlignment(MMTextAlignment alignment)
{
    m_textFieldRenderer->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(MMVerticalTextAlignment alignment)
{
    m_textFieldRenderer->setVerticalAlignment(alignment);
}

void TextField::didNotSelectSelf() { m_textFieldRenderer->detachWithIME(); }

const char* TextField::getStringValue() { return m_textFieldRenderer->getString(); }

bool TextField::hitTest(const MMPoint& pt)
{
    if (!m_useTouchArea) return Widget::hitTest(pt);
    MMPoint p = convertToNodeSpace(pt);
    const MMPoint& anchor = getAnchorPoint();
    // The area is laid out around the anchor, edges included: 200 by 40 with anchor (0.5, 0.5)
    // accepts x from -100 to 100 and y from -20 to 20.
    float left = -m_touchWidth * anchor.x;
    float bottom = -m_touchHeight * anchor.y;
    return p.x >= left && p.x <= left + m_touchWidth && p.y >= bottom && p.y <= bottom + m_touchHeight;
}

bool TextField::onTouchBegan(MMTouch* touch, MMEvent* event)
{
    // The base call comes first because m_hitted is read after it. Its result is returned
    // unchanged, so opening the keyboard does not affect whether the touch is claimed.
    bool pass = Widget::onTouchBegan(touch, event);
    if (m_hitted) m_textFieldRenderer->attachWithIME();
    return pass;
}

void TextField::setMaxLengthEnabled(bool enable) { m_textFieldRenderer->setMaxLengthEnabled(enable); }

bool TextField::isMaxLengthEnabled() { return m_textFieldRenderer->isMaxLengthEnabled(); }

void TextField::setMaxLength(int length)
{
    m_textFieldRenderer->setMaxLength(length);
    // The text is copied because getStringValue points into the label that setText is about to
    // change. Sending it back applies the new limit to text already entered; with the limit off it
    // stays whole.
    std::string current = getStringValue();
    setText(current.c_str());
}

int TextField::getMaxLength() { return m_textFieldRenderer->getMaxLength(); }

void TextField::setPasswordEnabled(bool enable)
{
    m_textFieldRenderer->setPasswordEnabled(enable);
    // setText chooses the masked or plain path by the flag just set, so resending the text
    // switches the display at once.
    std::string current = getStringValue();
    setText(current.c_str());
}

bool TextField::isPasswordEnabled() { return m_textFieldRenderer->isPasswordEnabled(); }

void TextField::setPasswordStyleText(const char* styleText)
{
    m_textFieldRenderer->setPasswordStyleText(styleText);
    m_passwordStyleText = styleText ? styleText : "";
    std::string current = getStringValue();
    setText(current.c_str());
}

// Happenings of one kind within a frame share a flag and give one event. Events go out in a fixed
// order (attach, detach, insert, delete), whatever order they happened in.
void TextField::update(float dt)
{
    if (getAttachWithIME()) {
        attachWithIMEEvent();
        setAttachWithIME(false);
    }
    if (getDetachWithIME()) {
        detachWithIMEEvent();
        setDetachWithIME(false);
    }
    if (getInsertText()) {
        insertTextEvent();
        setInsertText(false);
        // Typing changes the label's natural size. Refitting after the callback also covers text
        // the listener itself changed.
        textfieldRendererScaleChangedWithSize();
    }
    if (getDeleteBackward()) {
        deleteBackwardEvent();
        setDeleteBackward(false);
        textfieldRendererScaleChangedWithSize();
    }
}

// These flags are stored in the renderer: its delegate callbacks raise them and update lowers
// them.
bool TextField::getAttachWithIME() { return m_textFieldRenderer->getAttachWithIME(); }
void TextField::setAttachWithIME(bool attach) { m_textFieldRenderer->setAttachWithIME(attach); }
bool TextField::getDetachWithIME() { return m_textFieldRenderer->getDetachWithIME(); }
void TextField::setDetachWithIME(bool detach) { m_textFieldRenderer->setDetachWithIME(detach); }
bool TextField::getInsertText() { return m_textFieldRenderer->getInsertText(); }
void TextField::setInsertText(bool insertText) { m_textFieldRenderer->setInsertText(insertText); }
bool TextField::getDeleteBackward() { return m_textFieldRenderer->getDeleteBackward(); }
void TextField::setDeleteBackward(bool deleteBackward) { m_textFieldRenderer->setDeleteBackward(deleteBackward); }

void TextField::setTextFieldEventListener(MMObject* target, SEL_TextFieldEvent selector)
{
    m_textFieldEventListener = target;
    m_textFieldEventSelector = selector;
}

// Target and selector must both be set, or the event is dropped, since update clears the flag
// either way.
void TextField::attachWithIMEEvent()
{
    if (m_textFieldEventListener && m_textFieldEventSelector)
        ::marmot::callSelector(m_textFieldEventListener, m_textFieldEventSelector, this, kTextFieldAttachWithIME);
}

void TextField::detachWithIMEEvent()
{
    if (m_textFieldEventListener && m_textFieldEventSelector)
        ::marmot::callSelector(m_textFieldEventListener, m_textFieldEventSelector, this, kTextFieldDetachWithIME);
}

void TextField::insertTextEvent()
{
    if (m_textFieldEventListener && m_textFieldEventSelector)
        ::marmot::callSelector(m_textFieldEventListener, m_textFieldEventSelector, this, kTextFieldInsertText);
}

void TextField::deleteBackwardEvent()
{
    if (m_textFieldEventListener && m_textFieldEventSelector)
        ::marmot::callSelector(m_textFieldEventListener, m_textFieldEventSelector, this, kTextFieldDeleteBackward);
}

// The label shares the widget's anchor, so the text stays lined up with the area hitTest lays out
// around it.
void TextField::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    m_textFieldRenderer->setAnchorPoint(pt);
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    textfieldRendererScaleChangedWithSize();
}

// When the size is ignored, the label takes its natural size at scale 1 and m_size follows it.
// Otherwise the label follows m_size. In both cases the dimensions are set before the content size
// is read, because they affect it.
void TextField::textfieldRendererScaleChangedWithSize()
{
    if (m_ignoreSize) {
        m_textFieldRenderer->setDimensions(MMSizeZero);
        m_textFieldRenderer->setScale(1.0f);
        m_size = m_textFieldRenderer->getContentSize();
        return;
    }
    m_textFieldRenderer->setDimensions(m_size);
    scaleToFill(m_textFieldRenderer, m_textFieldRenderer->getContentSize(), m_size);
}

const MMSize& TextField::getContentSize() const { return m_textFieldRenderer->getContentSize(); }

MMNode* TextField::getVirtualRenderer() { return m_textFieldRenderer; }

void TextField::updateTextureColor() { updateColorToRenderer(m_textFieldRenderer); }

void TextField::updateTextureOpacity() { updateOpacityToRenderer(m_textFieldRenderer); }

void TextField::updateTextureRGBA() { updateRGBAToRenderer(m_textFieldRenderer); }

std::string TextField::getDescription() const { return "TextField"; }

Widget* TextField::createCloneInstance() { return TextField::create(); }

// The text goes in first; the later limit and password setters run it through setText again under
// the copied settings. Pending flags are copied too, so the clone can report them from its own
// update, but the listener is not.
void TextField::copySpecialProperties(Widget* widget)
{
    TextField* textField = dynamic_cast<TextField*>(widget);
    if (!textField) return;
    setText(textField->m_textFieldRenderer->getString());
    setPlaceHolder(textField->getPlaceHolder());
    setFontSize(static_cast<int>(textField->m_textFieldRenderer->getFontSize()));
    setFontName(textField->m_textFieldRenderer->getFontName());
    setMaxLengthEnabled(textField->isMaxLengthEnabled());
    setMaxLength(textField->getMaxLength());
    setPasswordEnabled(textField->isPasswordEnabled());
    setPasswordStyleText(textField->m_passwordStyleText.c_str());
    setAttachWithIME(textField->getAttachWithIME());
    setDetachWithIME(textField->getDetachWithIME());
    setInsertText(textField->getInsertText());
    setDeleteBackward(textField->getDeleteBackward());
}

} // namespace ui
} // namespace marmot
