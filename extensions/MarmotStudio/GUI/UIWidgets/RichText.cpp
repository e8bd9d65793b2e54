/*
 * Turns a list of rich elements into child renderers in two stages. Changes to the list or the
 * layout settings only set m_formatTextDirty; visit then calls formatText, which makes the
 * renderers and sorts them into the lines of m_elementRenders. formarRenderers places those lines
 * in the container, sets the sizes and drops the line arrays again. While wrapping,
 * m_leftSpaceWidth carries the room left on the last line from one element to the next, so
 * addNewLine has to run before an element is handled.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/RichText.h"

#include <algorithm>
#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/RichTextElement.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/mmUTF8.h"

namespace marmot {
namespace ui {

namespace {
// Sets the look through MMRGBAProtocol; a node that does not implement it keeps its own colour and
// opacity.
void applyColorAndOpacity(MMNode* renderer, const mmColor3B& color, uint8_t opacity)
{
    if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(renderer)) {
        rgba->setColor(color);
        rgba->setOpacity(opacity);
    }
}
} // namespace

// The dirty flag starts true so that the first visit lays the text out; the container stays null
// until initRenderer makes it.
RichText::RichText()
    : m_formatTextDirty(true),
      m_richElements(nullptr),
      m_leftSpaceWidth(0.0f),
      m_verticalSpace(0.0f),
      m_elementRenderersContainer(nullptr)
{
}

RichText::~RichText()
{
    // The vector holds raw pointers with one retain each, so clearing it alone would leak any
    // lines still listed.
    releaseLines();
    MM_SAFE_RELEASE(m_richElements);
}

RichText* RichText::create()
{
    RichText* widget = new RichText();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool RichText::init()
{
    if (!Widget::init()) return false;
    m_richElements = MMArray::create();
    // MMArray::create hands back an autoreleased array; this retain keeps it until the destructor
    // releases it.
    m_richElements->retain();
    return true;
}

void RichText::initRenderer()
{
    m_elementRenderersContainer = MMNode::create();
    m_elementRenderersContainer->setAnchorPoint(MMPoint(0.5f, 0.5f));
    MMNode::addChild(m_elementRenderersContainer, 0, -1);
}

void RichText::pushBackElement(RichTextElement* element)
{
    if (!element) return;
    m_richElements->addObject(element);
    m_formatTextDirty = true;
}

void RichText::insertElement(RichTextElement* element, int index)
{
    if (!element || index < 0) return;
    // An index past the end appends: index 9 in a list of 3 becomes 3. The cast is sound because
    // negative values have already returned.
    unsigned int at = std::min(static_cast<unsigned int>(index), m_richElements->count());
    m_richElements->insertObject(element, at);
    m_formatTextDirty = true;
}

void RichText::removeElement(int index)
{
    // An index equal to the count is out of range as well; an ignored call leaves the flag alone,
    // so nothing is laid out again.
    if (index < 0 || static_cast<unsigned int>(index) >= m_richElements->count()) return;
    m_richElements->removeObjectAtIndex(static_cast<unsigned int>(index));
    m_formatTextDirty = true;
}

void RichText::removeElement(RichTextElement* element)
{
    if (!element || !m_richElements->containsObject(element)) return;
    m_richElements->removeObject(element);
    m_formatTextDirty = true;
}

void RichText::setVerticalSpace(float space)
{
    if (m_verticalSpace == space) return;
    m_verticalSpace = space;
    m_formatTextDirty = true;
}

// Gives back the retain that addNewLine took on each line, then empties the list so that no line
// is released twice.
void RichText::releaseLines()
{
    for (MMArray* line : m_elementRenders) line->release();
    m_elementRenders.clear();
}

void RichText::formatText()
{
    if (!m_formatTextDirty) return;
    // This has to come before the new layout: a custom node is the same object each time, and
    // formarRenderers skips a node that still has a parent.
    m_elementRenderersContainer->removeAllChildren();
    releaseLines();
    if (m_ignoreSize) {
        // One line takes everything in this mode, and formarRenderers reads only the line at index
        // 0.
        addNewLine();
        MMObject* object = nullptr;
        MMARRAY_FOREACH(m_richElements, object)
        {
            RichTextElement* element = static_cast<RichTextElement*>(object);
            MMNode* renderer = nullptr;
            switch (element->getKind()) {
            case RichTextElement::kText:
                renderer = MMLabelTTF::create(element->getText().c_str(), element->getFontName().c_str(),
                                              element->getFontSize());
                break;
            case RichTextElement::kImage: renderer = MMSprite::create(element->getFilePath().c_str()); break;
            case RichTextElement::kCustomNode: renderer = element->getNode(); break;
            default: break;
            }
            // An image that does not load, a node element without a node or a
            // kind of its own makes no renderer.
            if (!renderer) continue;
            applyColorAndOpacity(renderer, element->getColor(), element->getOpacity());
            pushToContainer(renderer);
        }
    } else {
        // Opens the first line and sets m_leftSpaceWidth to the full width; the handlers below
        // rely on both.
        addNewLine();
        MMObject* object = nullptr;
        MMARRAY_FOREACH(m_richElements, object)
        {
            RichTextElement* element = static_cast<RichTextElement*>(object);
            switch (element->getKind()) {
            case RichTextElement::kText:
                handleTextRenderer(element->getText().c_str(), element->getFontName().c_str(),
                                   element->getFontSize(), element->getColor(), element->getOpacity());
                break;
            case RichTextElement::kImage:
                handleImageRenderer(element->getFilePath().c_str(), element->getColor(), element->getOpacity());
                break;
            case RichTextElement::kCustomNode: handleCustomRenderer(element->getNode()); break;
            default: break;
            }
        }
    }
    formarRenderers();
    m_formatTextDirty = false;
}

// Measures the whole text, and if it overflows, cuts it by an estimate, puts the first piece on
// this line and calls itself with the rest on a new one. The recursion ends because on a fresh
// line the text either fits, loses at least one character, or is kept whole.
void RichText::handleTextRenderer(const char* text, const char* fontName, float fontSize, const mmColor3B& color,
                                  uint8_t opacity)
{
    MMLabelTTF* textRenderer = MMLabelTTF::create(text, fontName, fontSize);
    if (!textRenderer) return;
    float textRendererWidth = textRenderer->getContentSize().width;
    m_leftSpaceWidth -= textRendererWidth;
    // Read before anything is pushed, since it tells whether a new line could offer more room than
    // this one.
    bool freshLine = m_elementRenders.back()->count() == 0;
    // Text without width is accepted here as well, which keeps the division below from dividing by
    // zero.
    if (m_leftSpaceWidth >= 0.0f || textRendererWidth <= 0.0f) {
        applyColorAndOpacity(textRenderer, color, opacity);
        pushToContainer(textRenderer);
        return;
    }
    // Width is shared evenly among the characters. With 8 characters 80 wide and 60 left,
    // m_leftSpaceWidth is now -20, the overstep is 0.25 and 6 characters stay.
    float overstepPercent = (-m_leftSpaceWidth) / textRendererWidth;
    std::string curText = text;
    int stringLength = mm_utf8_char_count(text);
    float share = static_cast<float>(stringLength) * (1.0f - overstepPercent);
    // Clamped to 0 through stringLength; when no room was left, share is zero or less and the
    // whole text moves to the next line.
    int leftLength = share > 0.0f ? (share >= stringLength ? stringLength : static_cast<int>(share)) : 0;
    if (leftLength <= 0 && freshLine) {
        // Not one character fits even a fresh line: the text stays whole on it
        // rather than starting new lines for ever.
        applyColorAndOpacity(textRenderer, color, opacity);
        pushToContainer(textRenderer);
        return;
    }
    // substr counts bytes, so the character count is first turned into a byte length that ends
    // between UTF-8 characters.
    size_t cut = mm_utf8_prefix_length(curText.c_str(), curText.size(), leftLength);
    std::string leftWords = curText.substr(0, cut);
    std::string cutWords = curText.substr(cut);
    if (leftLength > 0) {
        MMLabelTTF* leftRenderer = MMLabelTTF::create(leftWords.c_str(), fontName, fontSize);
        if (leftRenderer) {
            applyColorAndOpacity(leftRenderer, color, opacity);
            pushToContainer(leftRenderer);
        }
    }
    // Also resets m_leftSpaceWidth, so the negative remainder does not carry over to the rest of
    // the text.
    addNewLine();
    if (!cutWords.empty()) handleTextRenderer(cutWords.c_str(), fontName, fontSize, color, opacity);
}

void RichText::handleImageRenderer(const char* filePath, const mmColor3B& color, uint8_t opacity)
{
    MMSprite* imageRenderer = MMSprite::create(filePath);
    if (!imageRenderer) return;
    // Applied here because handleCustomRenderer only places the node and takes no colour.
    applyColorAndOpacity(imageRenderer, color, opacity);
    handleCustomRenderer(imageRenderer);
}

void RichText::handleCustomRenderer(MMNode* renderer)
{
    if (!renderer) return;
    float width = renderer->getContentSize().width;
    m_leftSpaceWidth -= width;
    if (m_leftSpaceWidth < 0.0f) {
        addNewLine();
        pushToContainer(renderer);
        m_leftSpaceWidth -= width;
    } else {
        pushToContainer(renderer);
    }
}

void RichText::addNewLine()
{
    // Measured from m_customSize, the size asked for, and not from m_size, which formarRenderers
    // overwrites.
    m_leftSpaceWidth = m_customSize.width;
    MMArray* line = MMArray::create();
    line->retain();
    m_elementRenders.push_back(line);
}

void RichText::pushToContainer(MMNode* renderer)
{
    if (m_elementRenders.empty()) return;
    m_elementRenders.back()->addObject(renderer);
}

// Places the collected renderers in the container. A single line is packed from x = 0 and its
// extent becomes the widget's size; wrapped lines first have their heights measured, then are
// stacked downwards.
void RichText::formarRenderers()
{
    if (m_ignoreSize) {
        float newContentSizeWidth = 0.0f;
        float newContentSizeHeight = 0.0f;
        MMArray* row = m_elementRenders.empty() ? nullptr : m_elementRenders[0];
        float nextPosX = 0.0f;
        unsigned int count = row ? row->count() : 0;
        for (unsigned int j = 0; j < count; ++j) {
            MMNode* l = static_cast<MMNode*>(row->objectAtIndex(j));
            // A node listed twice stands only once.
            if (l->getParent()) continue;
            l->setAnchorPoint(MMPointZero);
            l->setPosition(MMPoint(nextPosX, 0.0f));
            m_elementRenderersContainer->addChild(l, 1, static_cast<int>(j));
            const MMSize& iSize = l->getContentSize();
            newContentSizeWidth += iSize.width;
            newContentSizeHeight = std::max(newContentSizeHeight, iSize.height);
            nextPosX += iSize.width;
        }
        // Widths add up and the tallest height counts: 30 by 20 next to 50 by 24 gives 80 by 24.
        m_elementRenderersContainer->setContentSize(MMSize(newContentSizeWidth, newContentSizeHeight));
    } else {
        // A line's y depends on its tallest renderer, so the heights are collected before any line
        // is placed.
        std::vector<float> maxHeights(m_elementRenders.size(), 0.0f);
        for (size_t i = 0; i < m_elementRenders.size(); ++i) {
            MMArray* row = m_elementRenders[i];
            float maxHeight = 0.0f;
            for (unsigned int j = 0; j < row->count(); ++j) {
                MMNode* l = static_cast<MMNode*>(row->objectAtIndex(j));
                maxHeight = std::max(l->getContentSize().height, maxHeight);
            }
            maxHeights[i] = maxHeight;
        }
        float nextPosY = m_customSize.height;
        for (size_t i = 0; i < m_elementRenders.size(); ++i) {
            MMArray* row = m_elementRenders[i];
            float nextPosX = 0.0f;
            nextPosY -= (maxHeights[i] + m_verticalSpace);
            for (unsigned int j = 0; j < row->count(); ++j) {
                MMNode* l = static_cast<MMNode*>(row->objectAtIndex(j));
                // A node already placed by an earlier entry is passed over and does not move
                // nextPosX.
                if (l->getParent()) continue;
                l->setAnchorPoint(MMPointZero);
                l->setPosition(MMPoint(nextPosX, nextPosY));
                m_elementRenderersContainer->addChild(l, 1, static_cast<int>(i * 10 + j));
                nextPosX += l->getContentSize().width;
            }
        }
        m_elementRenderersContainer->setContentSize(m_size);
    }
    // The lines serve only this layout; the placed renderers live on as children of the container.
    releaseLines();
    if (m_ignoreSize) {
        MMSize content = m_elementRenderersContainer->getContentSize();
        m_size = content;
    } else {
        m_size = m_customSize;
    }
}

void RichText::visit()
{
    // A disabled widget keeps its dirty flag, so pending changes are laid out once it is enabled
    // and visited.
    if (!m_enabled) return;
    formatText();
    Widget::visit();
}

void RichText::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    m_elementRenderersContainer->setAnchorPoint(pt);
}

// After a change this still gives the previous layout's size until formatText has run.
const MMSize& RichText::getContentSize() const { return m_elementRenderersContainer->getContentSize(); }

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    // Setting the same mode again returns early and costs no new layout.
    if (m_ignoreSize == ignore) return;
    m_formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

std::string RichText::getDescription() const { return "RichText"; }

} // namespace ui
} // namespace marmot
