/*
 * Shows text in a bitmap font, through a renderer that is replaced whenever a font file is set.
 * Text and font may be set in either order: text given first is stored, and setFntFile shows it
 * once the font is ready. Both paths finish by refitting, which either takes the widget's size
 * from the text or scales the text to the widget.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelBMFont.h"

#include "marmot/label_nodes/MMLabelBMFont.h"

namespace marmot {
namespace ui {

LabelBMFont::LabelBMFont() : m_labelBMFontRenderer(nullptr), m_fntFileHasInit(false) {}

LabelBMFont::~LabelBMFont() = default;

LabelBMFont* LabelBMFont::create()
{
    LabelBMFont* widget = new LabelBMFont();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* LabelBMFont::createInstance() { return create(); }

extension::ObjectFactory::TInfo LabelBMFont::Type("LabelBMFont", &LabelBMFont::createInstance);

void LabelBMFont::initRenderer()
{
    m_labelBMFontRenderer = MMLabelBMFont::create();
    MMNode::addChild(m_labelBMFontRenderer, -1, -1);
}

void LabelBMFont::setFntFile(const char* fileName)
{
    // A clone of a label that has no font passes an empty name, and this return keeps its initial
    // renderer in place.
    if (!fileName || fileName[0] == '\0') return;
    m_fntFileName = fileName;
    if (m_labelBMFontRenderer) {
        MMNode::removeChild(m_labelBMFontRenderer, true);
        // Cleared because removal may destroy the old renderer; initRenderer then stores and
        // attaches a new one.
        m_labelBMFontRenderer = nullptr;
    }
    initRenderer();
    // Starts with empty text, as the stored string is applied at the end through setText.
    m_labelBMFontRenderer->initWithString("", fileName, -1, kMMTextAlignmentLeft, MMPointZero);
    // The new renderer does not carry the old one's anchor, so it has to be applied again.
    updateAnchorPoint();
    labelBMFontScaleChangedWithSize();
    // Must be set before the setText call below, which would otherwise store the string and return
    // without drawing it.
    m_fntFileHasInit = true;
    setText(m_stringValue.c_str());
}

void LabelBMFont::setText(const char* value)
{
    // Null leaves the current text unchanged; pass an empty string to clear it.
    if (!value) return;
    m_stringValue = value;
    if (!m_fntFileHasInit) return;
    m_labelBMFontRenderer->setString(value);
    labelBMFontScaleChangedWithSize();
}

void LabelBMFont::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    m_labelBMFontRenderer->setAnchorPoint(pt);
}

void LabelBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    labelBMFontScaleChangedWithSize();
}

// Gives the renderer's unscaled size, not the fixed size the text may be stretched to.
const MMSize& LabelBMFont::getContentSize() const { return m_labelBMFontRenderer->getContentSize(); }

MMNode* LabelBMFont::getVirtualRenderer() { return m_labelBMFontRenderer; }

void LabelBMFont::labelBMFontScaleChangedWithSize()
{
    if (m_ignoreSize) {
        // Undoes any stretch left from a fixed size, so the text is drawn at its natural size.
        m_labelBMFontRenderer->setScale(1.0f);
        m_size = m_labelBMFontRenderer->getContentSize();
        return;
    }
    scaleToFill(m_labelBMFontRenderer, m_labelBMFontRenderer->getContentSize(), m_size);
}

void LabelBMFont::updateTextureColor() { updateColorToRenderer(m_labelBMFontRenderer); }

void LabelBMFont::updateTextureOpacity() { updateOpacityToRenderer(m_labelBMFontRenderer); }

void LabelBMFont::updateTextureRGBA() { updateRGBAToRenderer(m_labelBMFontRenderer); }

std::string LabelBMFont::getDescription() const { return "LabelBMFont"; }

Widget* LabelBMFont::createCloneInstance() { return LabelBMFont::create(); }

void LabelBMFont::copySpecialProperties(Widget* widget)
{
    LabelBMFont* label = dynamic_cast<LabelBMFont*>(widget);
    if (!label) return;
    // With the font set first, the text below is drawn and fitted at once instead of waiting in
    // m_stringValue.
    setFntFile(label->m_fntFileName.c_str());
    setText(label->m_stringValue.c_str());
}

} // namespace ui
} // namespace marmot
