/*
 * Builds the three kinds of rich text element, each factory filling only the fields its kind uses
 * and leaving the constructor's defaults in the others. Reading a field of another kind therefore
 * gives an empty string, zero or null.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/RichTextElement.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace ui {

RichTextElement::RichTextElement()
    : m_kind(kText), m_color(mmWHITE), m_opacity(255), m_fontSize(0.0f), m_node(nullptr)
{
}

RichTextElement::~RichTextElement() { MM_SAFE_RELEASE(m_node); }

RichTextElement* RichTextElement::createText(const mmColor3B& color, uint8_t opacity, const char* text,
                                             const char* fontName, float fontSize)
{
    RichTextElement* element = new RichTextElement();
    element->m_kind = kText;
    element->m_color = color;
    element->m_opacity = opacity;
    // A null pointer must not reach std::string, so null text and font names become empty strings.
    element->m_text = text ? text : "";
    element->m_fontName = fontName ? fontName : "";
    element->m_fontSize = fontSize;
    element->autorelease();
    return element;
}

RichTextElement* RichTextElement::createImage(const mmColor3B& color, uint8_t opacity, const char* filePath)
{
    RichTextElement* element = new RichTextElement();
    element->m_kind = kImage;
    element->m_color = color;
    element->m_opacity = opacity;
    element->m_filePath = filePath ? filePath : "";
    element->autorelease();
    return element;
}

RichTextElement* RichTextElement::createCustomNode(const mmColor3B& color, uint8_t opacity, MMNode* node)
{
    RichTextElement* element = new RichTextElement();
    element->m_kind = kCustomNode;
    element->m_color = color;
    element->m_opacity = opacity;
    // The element shares ownership of the node until its destructor releases it; a null node is
    // accepted, and RichText then shows nothing for it.
    MM_SAFE_RETAIN(node);
    element->m_node = node;
    element->autorelease();
    return element;
}

} // namespace ui
} // namespace marmot
