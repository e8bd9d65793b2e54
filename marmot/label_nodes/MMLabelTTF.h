#pragma once
// A text rendered by the platform's font engine into a texture and shown as a
// sprite. The texture is rebuilt whenever the text or a rendering setting
// changes. Font names pass a fixed mapping to installed names and a
// process-wide replacement table that the game fills at start-up.

#include <map>
#include <string>

#include "marmot/label_nodes/MMLabelProtocol.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMFontDefinition.h"

namespace marmot {

class MMLabelTTF : public MMSprite, public MMLabelProtocol {
public:
    MMLabelTTF();
    ~MMLabelTTF() override;

    static MMLabelTTF* create();
    static MMLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static MMLabelTTF* create(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                              MMTextAlignment hAlignment);
    static MMLabelTTF* create(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                              MMTextAlignment hAlignment, MMVerticalTextAlignment vAlignment);

    bool init() override;
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                        MMTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                        MMTextAlignment hAlignment, MMVerticalTextAlignment vAlignment);

    // The text fill colour (re-renders); the sprite tint is setNodeColor.
    const mmColor3B& getColor() override;
    void setColor(const mmColor3B& color) override;

    virtual const mmColor3B& getNodeColor();
    virtual void setNodeColor(const mmColor3B& color);
    virtual int getOutlineSize();
    virtual const mmColor3B& getOutlineColor();
    virtual void setOutlineColor(const mmColor3B& color);
    virtual int getShadowOpacity();
    virtual const MMSize& getShadowOffset();
    virtual void setShadowOffset(const MMSize& offset);
    virtual float getShadowBlur();
    virtual void setShadowBlur(float blur);

    // getString returns the text as set, also when the width limit cut it.
    void setString(const char* label) override;
    const char* getString() override;

    // A label of fixed room: a text wider than `width` points on one line is
    // cut to its head and "…" so that it fits. 0 (the default) lifts the limit.
    void setWidthLimit(float width);
    float getWidthLimit() const { return m_fWidthLimit; }
    // A text block of fixed room: with a width in the dimensions, a text that
    // wraps to more than `lines` lines is cut to its head and "…" so that it
    // fits that many lines. 0 (the default) lifts the limit.
    void setLineLimit(int lines);
    int getLineLimit() const { return m_lineLimit; }
    // The text as drawn: the text itself, or its cut form under the width or line limit.
    const char* getShownString() const { return m_shown.c_str(); }
    // Where the drawn lines lie inside the label, in its own points; a zero
    // rectangle when nothing is drawn.
    MMRect getTextRect();
    // Whether the text needs more room than the dimensions give: a line
    // wider than their width or more lines than their height holds. False
    // for a label without dimensions.
    bool overflowsDimensions();

    void enableShadow(const MMSize& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const mmColor3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const mmColor3B& tintColor, bool mustUpdateTexture = true);

    MMTextAlignment getHorizontalAlignment();
    void setHorizontalAlignment(MMTextAlignment alignment);
    MMVerticalTextAlignment getVerticalAlignment();
    void setVerticalAlignment(MMVerticalTextAlignment verticalAlignment);
    const MMSize& getDimensions();
    void setDimensions(const MMSize& dim);
    float getFontSize();
    void setFontSize(float fontSize);
    const char* getFontName();
    void setFontName(const char* fontName);

    // Registers a font-name fragment and what replaces it; the caller decides when.
    static void addReplaceTTF(const std::string& key, const std::string& value);
    // Empties the table (tests; the game never clears it).
    static void clearReplaceTTFs();

    // The definition the next render would hand to the texture. Runs the
    // replacement pass, so it may rewrite the stored font name.
    mmFontDefinition _prepareTextDefinition(bool adjustForResolution);
    // Number of textures rendered by this label so far (tests and benchmarks).
    unsigned int getRenderCount() const { return m_uRenderCount; }

protected:
    bool updateTexture();

    MMSize m_tDimensions;
    MMTextAlignment m_hAlignment;
    MMVerticalTextAlignment m_vAlignment;
    std::string* m_pFontName;
    float m_fFontSize;
    std::string m_string;
    std::string m_shown;
    float m_fWidthLimit;
    int m_lineLimit;
    bool m_shadowEnabled;
    MMSize m_shadowOffset;
    float m_shadowOpacity;
    float m_shadowBlur;
    bool m_strokeEnabled;
    mmColor3B m_strokeColor;
    float m_strokeSize;
    mmColor3B m_textFillColor;
    unsigned int m_uRenderCount;

    static std::map<std::string, std::string> s_replaceTTFs;
};

} // namespace marmot
