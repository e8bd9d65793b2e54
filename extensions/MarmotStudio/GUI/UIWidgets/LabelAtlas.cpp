/*
 * Shows text with characters cut from a grid image, using a UICCLabelAtlas child as renderer.
 * setProperty supplies the image, cell size, first character and text together, and the widget
 * keeps its own copies so that a clone can be set up by replaying them. Text, property and size
 * changes end in labelAtlasScaleChangedWithSize, which either takes the widget's size from the
 * text or scales the text to the widget.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"

#include "extensions/MarmotStudio/GUI/UIWidgets/UICCLabelAtlas.h"

namespace marmot {
namespace ui {

LabelAtlas::LabelAtlas() : m_laberAtlasRenderer(nullptr), m_itemWidth(0), m_itemHeight(0) {}

LabelAtlas::~LabelAtlas() = default;

LabelAtlas* LabelAtlas::create()
{
    LabelAtlas* widget = new LabelAtlas();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* LabelAtlas::createInstance() { return create(); }

extension::ObjectFactory::TInfo LabelAtlas::Type("LabelAtlas", &LabelAtlas::createInstance);

void LabelAtlas::initRenderer()
{
    m_laberAtlasRenderer = UICCLabelAtlas::create();
    MMNode::addChild(m_laberAtlasRenderer, -1, -1);
}

void LabelAtlas::setProperty(const char* stringValue, const char* charMapFile, int itemWidth, int itemHeight,
                             const char* startCharMap)
{
    // This replaces any text given earlier through setStringValue, so pass the wanted text here or
    // set it again afterwards.
    m_stringValue = stringValue ? stringValue : "";
    m_charMapFileName = charMapFile ? charMapFile : "";
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startCharMap = startCharMap ? startCharMap : "";
    // The unsigned char step matters for bytes above 127. '0' gives 48 either way, but where char
    // is signed, byte 0xE9 is -23 and would convert directly to 4294967273 instead of 233.
    unsigned int first = m_startCharMap.empty() ? 0u : static_cast<unsigned char>(m_startCharMap[0]);
    m_laberAtlasRenderer->setProperty(m_stringValue.c_str(), m_charMapFileName.c_str(),
                                      static_cast<unsigned int>(itemWidth), static_cast<unsigned int>(itemHeight),
                                      first);
    updateAnchorPoint();
    labelAtlasScaleChangedWithSize();
}

void LabelAtlas::setStringValue(const char* value)
{
    // Stored even while there is no atlas, so getStringValue returns the new text although nothing
    // is drawn yet.
    m_stringValue = value ? value : "";
    // Before setProperty there is no atlas to show it with.
    if (m_laberAtlasRenderer->getTextureAtlas()) m_laberAtlasRenderer->setString(m_stringValue.c_str());
    labelAtlasScaleChangedWithSize();
}

const char* LabelAtlas::getStringValue() { return m_stringValue.c_str(); }

void LabelAtlas::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    m_laberAtlasRenderer->setAnchorPoint(pt);
}

void LabelAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    labelAtlasScaleChangedWithSize();
}

// The renderer's unscaled size, which can differ from m_size once the widget has a fixed size.
const MMSize& LabelAtlas::getContentSize() const { return m_laberAtlasRenderer->getContentSize(); }

MMNode* LabelAtlas::getVirtualRenderer() { return m_laberAtlasRenderer; }

void LabelAtlas::labelAtlasScaleChangedWithSize()
{
    if (m_ignoreSize) {
        // Scale goes back to 1 in case an earlier fixed size had stretched the text.
        m_laberAtlasRenderer->setScale(1.0f);
        m_size = m_laberAtlasRenderer->getContentSize();
        return;
    }
    scaleToFill(m_laberAtlasRenderer, m_laberAtlasRenderer->getContentSize(), m_size);
}

void LabelAtlas::updateTextureColor() { updateColorToRenderer(m_laberAtlasRenderer); }

void LabelAtlas::updateTextureOpacity() { updateOpacityToRenderer(m_laberAtlasRenderer); }

void LabelAtlas::updateTextureRGBA() { updateRGBAToRenderer(m_laberAtlasRenderer); }

std::string LabelAtlas::getDescription() const { return "LabelAtlas"; }

Widget* LabelAtlas::createCloneInstance() { return LabelAtlas::create(); }

void LabelAtlas::copySpecialProperties(Widget* widget)
{
    LabelAtlas* label = dynamic_cast<LabelAtlas*>(widget);
    if (!label) return;
    // One call carries over text, image, cell size and first character, so the renderer is set up
    // once and scaled once.
    setProperty(label->m_stringValue.c_str(), label->m_charMapFileName.c_str(), label->m_itemWidth,
                label->m_itemHeight, label->m_startCharMap.c_str());
}

} // namespace ui
} // namespace marmot
