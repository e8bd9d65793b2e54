#pragma once
// A widget laying rich elements (text, images, nodes) out from left to right.
// While it adapts its size, everything goes on one line and the widget takes
// the size of it; with a fixed size, the elements wrap at the widget's width
// (text is cut where it overflows) and the lines stack down from the top.
// Formatting runs lazily, in the draw pass, when something asked for it.
#include <string>
#include <vector>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"

namespace marmot {
namespace ui {

class RichTextElement;

class RichText : public Widget {
public:
    RichText();
    ~RichText() override;

    // New, initialised, autoreleased; null when init fails.
    static RichText* create();
    bool init() override;

    // The element list; each change formats again at the next draw.
    void pushBackElement(RichTextElement* element);
    void insertElement(RichTextElement* element, int index);
    void removeElement(int index);
    void removeElement(RichTextElement* element);
    // Borrowed.
    MMArray* getElements() const { return m_richElements; }
    // Extra gap below every line while wrapping.
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return m_verticalSpace; }

    void setAnchorPoint(const MMPoint& pt) override;
    // The renderer container's content size.
    const MMSize& getContentSize() const override;
    // Formats when needed, then draws; a disabled rich text does neither.
    void visit() override;
    // A change of mode also asks for formatting.
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override;
    // Rebuilds the renderers when formatting was asked for.
    void formatText();
    bool isFormatTextDirty() const { return m_formatTextDirty; }
    // Holds every renderer; borrowed.
    MMNode* getRendererContainer() const { return m_elementRenderersContainer; }

protected:
    void initRenderer() override;
    void addNewLine();
    void pushToContainer(MMNode* renderer);
    void handleTextRenderer(const char* text, const char* fontName, float fontSize, const mmColor3B& color,
                            uint8_t opacity);
    void handleImageRenderer(const char* filePath, const mmColor3B& color, uint8_t opacity);
    void handleCustomRenderer(MMNode* renderer);
    void formarRenderers();
    void releaseLines();

    bool m_formatTextDirty;
    MMArray* m_richElements;
    std::vector<MMArray*> m_elementRenders;
    float m_leftSpaceWidth;
    float m_verticalSpace;
    MMNode* m_elementRenderersContainer;
};

} // namespace ui
} // namespace marmot
