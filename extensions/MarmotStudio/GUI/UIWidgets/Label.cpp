/*
 * Wraps a system-font label renderer and keeps the widget's size and the label's scale in step.
 * Setters for text, font and alignment write to the renderer and then run
 * labelScaleChangedWithSize, since any of them can change the measured text. That method also
 * records the resting scale, which the press handlers use as their base when touch scaling is
 * enabled.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"

#include <cstring>

#include "marmot/label_nodes/MMLabelTTF.h"

namespace marmot {
namespace ui {

Label::Label()
    : m_touchScaleChangeEnabled(false),
      m_normalScaleValueX(1.0f),
      m_normalScaleValueY(1.0f),
      m_fontName("Thonburi"),
      m_fontSize(10),
      m_onSelectedScaleOffset(0.5f),
      m_labelRenderer(nullptr)
{
}

Label::~Label() = default;

Label* Label::create()
{
    Label* widget = new Label();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    // Init failed before autorelease, so this is still the sole owner and deletes the widget
    // itself.
    delete widget;
    return nullptr;
}

MMObject* Label::createInstance() { return create(); }

extension::ObjectFactory::TInfo Label::Type("Label", &Label::createInstance);

bool Label::init() { return Widget::init(); }

void Label::initRenderer()
{
    m_labelRenderer = MMLabelTTF::create();
    MMNode::addChild(m_labelRenderer, -1, -1);
}

void Label::setText(const char* text)
{
    // Null is shown as empty text, so callers can clear the label with either.
    m_labelRenderer->setString(text ? text : "");
    labelScaleChangedWithSize();
}

const char* Label::getStringValue() { return m_labelRenderer->getString(); }

// Counts bytes up to the terminator, not characters: a UTF-8 "é" counts as 2.
int Label::getStringLength() { return static_cast<int>(std::strlen(m_labelRenderer->getString())); }

void Label::setFontSize(int size)
{
    m_fontSize = size;
    m_labelRenderer->setFontSize(static_cast<float>(size));
    labelScaleChangedWithSize();
}

void Label::setFontName(const char* name)
{
    m_fontName = name ? name : "";
    m_labelRenderer->setFontName(m_fontName.c_str());
    labelScaleChangedWithSize();
}

void Label::setTextAreaSize(const MMSize& size)
{
    m_labelRenderer->setDimensions(size);
    labelScaleChangedWithSize();
}

const MMSize& Label::getTextAreaSize() { return m_labelRenderer->getDimensions(); }

void Label::setTextHorizontalAlignment(MMTextAlignment alignment)
{
    m_labelRenderer->setHorizontalAlignment(alignment);
    labelScaleChangedWithSize();
}

MMTextAlignment Label::getTextHorizontalAlignment() { return m_labelRenderer->getHorizontalAlignment(); }

void Label::setTextVerticalAlignment(MMVerticalTextAlignment alignment)
{
    m_labelRenderer->setVerticalAlignment(alignment);
    labelScaleChangedWithSize();
}

MMVerticalTextAlignment Label::getTextVerticalAlignment() { return m_labelRenderer->getVerticalAlignment(); }

void Label::onPressStateChangedToNormal()
{
    if (!m_touchScaleChangeEnabled) return;
    // Returns to the recorded scale instead of subtracting the offset, so repeated presses cannot
    // drift.
    m_labelRenderer->setScaleX(m_normalScaleValueX);
    m_labelRenderer->setScaleY(m_normalScaleValueY);
}

void Label::onPressStateChangedToPressed()
{
    if (!m_touchScaleChangeEnabled) return;
    // The offset is added, not multiplied: a resting scale of 1.0 becomes 1.5, and 2.0 becomes
    // 2.5. A label stretched unevenly therefore grows by a different proportion on each axis.
    m_labelRenderer->setScaleX(m_normalScaleValueX + m_onSelectedScaleOffset);
    m_labelRenderer->setScaleY(m_normalScaleValueY + m_onSelectedScaleOffset);
}

void Label::onPressStateChangedToDisabled() {}

void Label::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    // The renderer gets the same anchor as the widget so that the text stays lined up with the
    // widget's box.
    m_labelRenderer->setAnchorPoint(pt);
}

void Label::onSizeChanged()
{
    Widget::onSizeChanged();
    labelScaleChangedWithSize();
}

const MMSize& Label::getContentSize() const { return m_labelRenderer->getContentSize(); }

MMNode* Label::getVirtualRenderer() { return m_labelRenderer; }

// Must run after anything that alters the text's measured size; otherwise m_size and the resting
// scales describe the old text.
void Label::labelScaleChangedWithSize()
{
    if (m_ignoreSize) {
        // The fixed text box is removed before measuring, so the size read below is that of the
        // text itself. Text measuring 80 by 20 gives the widget a size of 80 by 20 and a resting
        // scale of 1.
        m_labelRenderer->setDimensions(MMSizeZero);
        m_labelRenderer->setScale(1.0f);
        m_size = m_labelRenderer->getContentSize();
        m_normalScaleValueX = m_normalScaleValueY = 1.0f;
        return;
    }
    // The box is set before the measurement because the content size depends on it.
    m_labelRenderer->setDimensions(m_size);
    MMSize textureSize = m_labelRenderer->getContentSize();
    // When scaleToFill returns false, the resting scales keep their previous values.
    if (!scaleToFill(m_labelRenderer, textureSize, m_size)) return;
    m_normalScaleValueX = m_labelRenderer->getScaleX();
    m_normalScaleValueY = m_labelRenderer->getScaleY();
}

void Label::updateFlippedX() { m_labelRenderer->setFlipX(m_flippedX); }

void Label::updateFlippedY() { m_labelRenderer->setFlipY(m_flippedY); }

void Label::updateTextureColor() { updateColorToRenderer(m_labelRenderer); }

void Label::updateTextureOpacity() { updateOpacityToRenderer(m_labelRenderer); }

void Label::updateTextureRGBA() { updateRGBAToRenderer(m_labelRenderer); }

std::string Label::getDescription() const { return "Label"; }

Widget* Label::createCloneInstance() { return Label::create(); }

void Label::copySpecialProperties(Widget* widget)
{
    Label* label = dynamic_cast<Label*>(widget);
    // A widget of another class yields null from the cast, and nothing is copied.
    if (!label) return;
    setFontName(label->m_fontName.c_str());
    // The renderer holds a float size and the setter takes an int, so any fraction is dropped:
    // 12.5 would become 12.
    setFontSize(static_cast<int>(label->m_labelRenderer->getFontSize()));
    setText(label->getStringValue());
    setTouchScaleChangeEnabled(label->m_touchScaleChangeEnabled);
    setTextHorizontalAlignment(label->m_labelRenderer->getHorizontalAlignment());
    setTextVerticalAlignment(label->m_labelRenderer->getVerticalAlignment());
    setTextAreaSize(label->m_labelRenderer->getDimensions());
}

} // namespace ui
} // namespace marmot
