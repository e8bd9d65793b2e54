#pragma once
// One piece of a rich text: a run of system-font text, an image file or any
// node, with the colour and opacity its renderer is given.
#include <string>

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace ui {

class RichTextElement : public MMObject {
public:
    enum Kind {
        kText = 0,
        kImage = 1,
        kCustomNode = 2,
    };

    RichTextElement();
    ~RichTextElement() override;

    // New, autoreleased.
    static RichTextElement* createText(const mmColor3B& color, uint8_t opacity, const char* text,
                                       const char* fontName, float fontSize);
    static RichTextElement* createImage(const mmColor3B& color, uint8_t opacity, const char* filePath);
    // The node is retained; it is shown as it is (its own colour in wrapping mode).
    static RichTextElement* createCustomNode(const mmColor3B& color, uint8_t opacity, MMNode* node);

    int getKind() const { return m_kind; }
    const mmColor3B& getColor() const { return m_color; }
    uint8_t getOpacity() const { return m_opacity; }
    const std::string& getText() const { return m_text; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    const std::string& getFilePath() const { return m_filePath; }
    // Borrowed; null for other kinds.
    MMNode* getNode() const { return m_node; }

protected:
    int m_kind;
    mmColor3B m_color;
    uint8_t m_opacity;
    std::string m_text;
    std::string m_fontName;
    float m_fontSize;
    std::string m_filePath;
    MMNode* m_node;
};

} // namespace ui
} // namespace marmot
