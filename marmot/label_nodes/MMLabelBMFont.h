/*
 * Declares a label that lays its text out as child sprites of one batch node, so the characters
 * are drawn together. A text arrives as UTF-8 or as UTF-16 and is held in 16-bit units, next to
 * the font configuration and the settings for width, alignment and image offset. Colour and
 * opacity are declared here in full, with a real and a displayed value for each, and do not come
 * from the sprite batch node.
 */
#pragma once
// Text drawn from a bitmap font: a sprite batch node with one child sprite per
// drawn character, reused by string position. Wraps to a width, aligns lines
// and passes its colour and opacity on to the characters. Parsed font files
// are kept in a process-wide cache.

#include <string>
#include <vector>

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/label_nodes/MMBMFontConfiguration.h"
#include "marmot/label_nodes/MMLabelProtocol.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/textures/MMFontDefinition.h"

namespace marmot {

class MMSprite;

// The cached configuration of a font file (parsed on first use); null when the
// file cannot be read (nothing is cached then).
MMBMFontConfiguration* FNTConfigLoadFile(const char* file);
void FNTConfigRemoveCache();

// The three bases are polymorphic, so the same label has a different address when seen through
// each of them. Convert between them with static_cast or dynamic_cast; going through void* would
// give a wrong pointer.
class MMLabelBMFont : public MMSpriteBatchNode, public MMLabelProtocol, public MMRGBAProtocol {
public:
    MMLabelBMFont();
    ~MMLabelBMFont() override;

    static void purgeCachedData();

    static MMLabelBMFont* create();
    static MMLabelBMFont* create(const char* str, const char* fntFile);
    // The width has no default here. With one, a call with just a text and a font file would be
    // ambiguous between this overload and the one above.
    static MMLabelBMFont* create(const char* str, const char* fntFile, float width,
                                 MMTextAlignment alignment = kMMTextAlignmentLeft,
                                 MMPoint imageOffset = MMPointZero);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width = -1,
                        MMTextAlignment alignment = kMMTextAlignmentLeft, MMPoint imageOffset = MMPointZero);

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setAnchorPoint(const MMPoint& var) override;

    void setString(const char* newString) override;
    // The type of the text pointer alone chooses between this overload and the UTF-16 one below,
    // so a bare nullptr with a bool does not compile; cast it to the type that is meant.
    virtual void setString(const char* newString, bool needUpdateLabel);
    const char* getString() override;
    virtual void setCString(const char* label);
    virtual void updateLabel();
    virtual void setAlignment(MMTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    bool isOpacityModifyRGB() override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    uint8_t getOpacity() override;
    uint8_t getDisplayedOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const mmColor3B& getColor() override;
    const mmColor3B& getDisplayedColor() override;
    void setColor(const mmColor3B& color) override;
    void updateDisplayedColor(const mmColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    // A zero-terminated UTF-16 text.
    virtual void setString(const unsigned short* newString, bool needUpdateLabel);

    void createFontChars();
    // The pair is ordered, first then second. Each side is one 16-bit unit, so a character above
    // U+FFFF cannot be passed whole.
    int kerningAmountForFirst(unsigned short first, unsigned short second);
    void setFntFile(const char* fntFile);
    const char* getFntFile();
    // Hands out the stored pointer without retaining it, so a caller that wants to keep it past
    // the label's use of it must retain it.
    MMBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    float getWidth() const { return m_fWidth; }
    MMTextAlignment getAlignment() const { return m_pAlignment; }

protected:
    float getLetterPosXLeft(MMSprite* characterSprite);
    float getLetterPosXRight(MMSprite* characterSprite);

    // Entries are UTF-16 units, not characters: a character above U+FFFF takes two of them, so an
    // index here can differ from a character count.
    std::vector<unsigned short> m_sString;
    std::string m_sFntFile;
    std::vector<unsigned short> m_sInitialString;
    std::string m_sInitialStringUTF8;
    MMTextAlignment m_pAlignment;
    float m_fWidth;
    MMBMFontConfiguration* m_pConfiguration;
    bool m_bLineBreakWithoutSpaces;
    MMPoint m_tImageOffset;
    MMSprite* m_pReusedChar;
    uint8_t m_cDisplayedOpacity;
    uint8_t m_cRealOpacity;
    mmColor3B m_tDisplayedColor;
    mmColor3B m_tRealColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
    bool m_bIsOpacityModifyRGB;
};

} // namespace marmot
