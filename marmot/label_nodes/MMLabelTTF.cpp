/*
 * Turns a string and its font settings into one texture and shows that texture as a sprite. Most
 * setters compare the new value with the stored one and, on a change, run updateTexture, which
 * takes the settings in pixels from _prepareTextDefinition, cuts the text to the width and line
 * limits, renders it and gives the result to the sprite. Two texts are kept apart: m_string as it
 * was set and m_shown as it was last drawn, and the measuring methods work on m_shown.
 * _prepareTextDefinition can rewrite the stored font name, so measuring a label can change that
 * name too.
 */
#include "marmot/label_nodes/MMLabelTTF.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMTextRendererLinux.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/support/mmUtils.h"
#include "marmot/textures/MMTexture2D.h"

namespace marmot {

std::map<std::string, std::string> MMLabelTTF::s_replaceTTFs;

namespace {

// Font names of the original devices and the installed typefaces they stand for.
const char* mappedFontName(const std::string& name)
{
    // The whole name has to match, so a different folder or spelling falls through to null and the
    // caller keeps the name as stored.
    if (name == "汉仪菱心体简.ttf" || name == "font/汉仪菱心体简.ttf") return "HYLingXinJ";
    if (name == "Helvetica" || name == "Helvetica-Bold") return "FZCuYuan-M03S";
    return nullptr;
}

// Shared by the create methods: `init` is run on a new label and its result decides the ownership.
// A finished label is autoreleased, so the caller must retain it to keep it. A failed one never
// entered the autorelease pool, so it is deleted directly and null is returned.
template <typename Init>
MMLabelTTF* makeLabel(Init init)
{
    MMLabelTTF* label = new MMLabelTTF();
    if (init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool sameColor(const mmColor3B& a, const mmColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

} // namespace

// Sets plain defaults and renders nothing. The font name stays null until initWithString or
// setFontName, which is why the code that reads it checks for null.
MMLabelTTF::MMLabelTTF()
    : m_tDimensions(MMSizeZero)
    , m_hAlignment(kMMTextAlignmentCenter)
    , m_vAlignment(kMMVerticalTextAlignmentTop)
    , m_pFontName(nullptr)
    , m_fFontSize(0)
    , m_fWidthLimit(0)
    , m_lineLimit(0)
    , m_shadowEnabled(false)
    , m_shadowOffset(MMSizeZero)
    , m_shadowOpacity(0)
    , m_shadowBlur(0)
    , m_strokeEnabled(false)
    , m_strokeColor({0, 0, 0})
    , m_strokeSize(0)
    , m_textFillColor({255, 255, 255})
    , m_uRenderCount(0)
{
}

// The label owns its font name string; it is allocated and replaced in initWithString and
// setFontName.
MMLabelTTF::~MMLabelTTF()
{
    delete m_pFontName;
    m_pFontName = nullptr;
}

MMLabelTTF* MMLabelTTF::create()
{
    return makeLabel([](MMLabelTTF* l) { return l->init(); });
}

// This short form centres the text, while the initWithString overload with the same three
// arguments aligns it left, so the two are not interchangeable once the text has several lines.
MMLabelTTF* MMLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return create(string, fontName, fontSize, MMSizeZero, kMMTextAlignmentCenter, kMMVerticalTextAlignmentTop);
}

MMLabelTTF* MMLabelTTF::create(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                               MMTextAlignment hAlignment)
{
    return create(string, fontName, fontSize, dimensions, hAlignment, kMMVerticalTextAlignmentTop);
}

MMLabelTTF* MMLabelTTF::create(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                               MMTextAlignment hAlignment, MMVerticalTextAlignment vAlignment)
{
    return makeLabel(
        [&](MMLabelTTF* l) { return l->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment); });
}

bool MMLabelTTF::init()
{
    return initWithString("", "Helvetica", 12, MMSizeZero, kMMTextAlignmentLeft, kMMVerticalTextAlignmentTop);
}

bool MMLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, MMSizeZero, kMMTextAlignmentLeft, kMMVerticalTextAlignmentTop);
}

bool MMLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                                MMTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kMMVerticalTextAlignmentTop);
}

bool MMLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const MMSize& dimensions,
                                MMTextAlignment hAlignment, MMVerticalTextAlignment vAlignment)
{
    // The base is named explicitly because a plain init() would reach this class's override, which
    // calls initWithString again and would never end.
    if (!MMSprite::init()) return false;
    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor));
    m_tDimensions = MMSizeMake(dimensions.width, dimensions.height);
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    delete m_pFontName;
    m_pFontName = new std::string(fontName ? fontName : "");
    m_fFontSize = fontSize;
    // Comes last because it may render at once and needs the font, size and box set above. On a
    // new label m_string is empty, so an empty or null string counts as no change and no texture
    // is made.
    setString(string);
    return true;
}

void MMLabelTTF::setString(const char* string)
{
    // Null is treated as the empty text. An unchanged text returns without rendering, so setting
    // the same string on each frame costs one comparison.
    const char* text = string ? string : "";
    if (m_string.compare(text) != 0) {
        m_string = text;
        updateTexture();
    }
}

const char* MMLabelTTF::getString() { return m_string.c_str(); }

void MMLabelTTF::setWidthLimit(float width)
{
    // Zero and below all become 0, so different ways of saying "no limit" compare equal: -5 on a
    // label without a limit changes nothing and does not render.
    const float limit = width > 0 ? width : 0;
    if (limit != m_fWidthLimit) {
        m_fWidthLimit = limit;
        // With no text there is nothing to cut, so the limit is just stored and the next setString
        // applies it.
        if (!m_string.empty()) updateTexture();
    }
}

void MMLabelTTF::setLineLimit(int lines)
{
    // Normalised like the width limit. The value is stored even when the dimensions have no width,
    // but updateTexture applies it once they have one.
    const int limit = lines > 0 ? lines : 0;
    if (limit != m_lineLimit) {
        m_lineLimit = limit;
        if (!m_string.empty()) updateTexture();
    }
}

namespace {

// Pixel width of `text` on one line; -1 when the font cannot measure it.
int lineWidth(const std::string& text, const mmFontDefinition& def)
{
    MMTextRendererLinux::Layout layout;
    if (!MMTextRendererLinux::layout(text, def.m_fontName, def.m_fontSize, 0, 0, layout)) return -1;
    return layout.width;
}

// Byte offsets at which each UTF-8 character of `text` begins.
std::vector<size_t> characterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes in UTF-8 have the form 10xxxxxx, so any other byte begins a
        // character. For "é", bytes C3 A9, just offset 0 is recorded, which keeps a cut from
        // splitting a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    return starts;
}

// The longest head of `text` that fits `limit` pixels with the ellipsis after it.
std::string cutToWidth(const std::string& text, const mmFontDefinition& def, float limit)
{
    static const char kEllipsis[] = "\xE2\x80\xA6";
    const int whole = lineWidth(text, def);
    // A text that cannot be measured is returned whole, like one that fits; a width equal to the
    // limit still fits.
    if (whole < 0 || static_cast<float>(whole) <= limit) return text;
    const std::vector<size_t> starts = characterStarts(text);
    // Byte length of the first `count` characters. The full count has no following start, so it
    // maps to the end of the text: "aé" has starts 0 and 1, so headEnd(1) is 1 and headEnd(2) is
    // 3.
    auto headEnd = [&](size_t count) { return count < starts.size() ? starts[count] : text.size(); };
    // Widths grow with the head: the largest count that fits, by halving.
    size_t low = 0, high = starts.size();
    while (low < high) {
        // Rounds up so that the range shrinks at each step. With low 3 and high 4, rounding down
        // would try 3 again, and low = mid would loop forever.
        const size_t mid = (low + high + 1) / 2;
        const int width = lineWidth(text.substr(0, headEnd(mid)) + kEllipsis, def);
        // A failed measurement counts as too wide, so the search moves to shorter heads.
        if (width >= 0 && static_cast<float>(width) <= limit) low = mid;
        else high = mid - 1;
    }
    // When not even one character fits, low is 0 and the result is the ellipsis alone, even if
    // that is wider than the limit.
    const size_t end = headEnd(low);
    return text.substr(0, end) + kEllipsis;
}

// Lines `text` wraps to in `width` pixels; -1 when the font cannot lay it out.
int lineCount(const std::string& text, const mmFontDefinition& def, float width)
{
    MMTextRendererLinux::Layout layout;
    if (!MMTextRendererLinux::layout(text, def.m_fontName, def.m_fontSize, static_cast<int>(width), 0, layout))
        return -1;
    return static_cast<int>(layout.lines.size());
}

// The longest head of `text` that wraps to at most `lines` lines of `width`
// pixels with the ellipsis after it.
std::string cutToLines(const std::string& text, const mmFontDefinition& def, float width, int lines)
{
    static const char kEllipsis[] = "\xE2\x80\xA6";
    const int whole = lineCount(text, def, width);
    if (whole < 0 || whole <= lines) return text;
    const std::vector<size_t> starts = characterStarts(text);
    auto headEnd = [&](size_t count) { return count < starts.size() ? starts[count] : text.size(); };
    size_t low = 0, high = starts.size();
    // Same search as in cutToWidth, on lines. If 8 of 10 characters fit, it tries 5 (fits), 8
    // (fits) and 9 (too long), then ends with low and high both at 8.
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        // The ellipsis is part of what is laid out, because it can itself push the last word onto
        // one more line.
        const int count = lineCount(text.substr(0, headEnd(mid)) + kEllipsis, def, width);
        if (count >= 0 && count <= lines) low = mid;
        else high = mid - 1;
    }
    return text.substr(0, headEnd(low)) + kEllipsis;
}

} // namespace

MMRect MMLabelTTF::getTextRect()
{
    if (m_shown.empty()) return MMRectZero;
    const MMSize box = getContentSize();
    // Unscaled settings give a layout in the label's own points, unlike updateTexture, which works
    // in pixels.
    mmFontDefinition def = _prepareTextDefinition(false);
    MMTextRendererLinux::Layout layout;
    if (!MMTextRendererLinux::layout(m_shown, def.m_fontName, def.m_fontSize, static_cast<int>(m_tDimensions.width),
                                     static_cast<int>(m_tDimensions.height), layout))
        return MMRect(0, 0, box.width, box.height);
    // The layout is clamped to the box, so the offsets below cannot become negative and the
    // rectangle stays inside the label.
    const float width = std::min(static_cast<float>(layout.width), box.width);
    const float height = std::min(static_cast<float>(layout.height), box.height);
    float x = 0;
    // In a box 100 wide, a text 60 wide starts at 20 when centred and at 40 when aligned right.
    if (m_hAlignment == kMMTextAlignmentCenter) x = (box.width - width) / 2;
    else if (m_hAlignment == kMMTextAlignmentRight) x = box.width - width;
    // Lines are laid from the top of the box unless aligned otherwise (y grows upwards).
    float y = box.height - height;
    // In a box 50 high, a text 20 high has its lower edge at 30 for top, 15 for centre and 0 for
    // bottom.
    if (m_vAlignment == kMMVerticalTextAlignmentCenter) y = (box.height - height) / 2;
    else if (m_vAlignment == kMMVerticalTextAlignmentBottom) y = 0;
    return MMRect(x, y, width, height);
}

bool MMLabelTTF::overflowsDimensions()
{
    // Without a width there is no box to overflow, so the answer is false even when a height is
    // set. The drawn text is tested, so a text already cut by a limit is judged in its cut form.
    if (m_shown.empty() || m_tDimensions.width <= 0) return false;
    mmFontDefinition def = _prepareTextDefinition(false);
    MMTextRendererLinux::Layout layout;
    if (!MMTextRendererLinux::layout(m_shown, def.m_fontName, def.m_fontSize, static_cast<int>(m_tDimensions.width),
                                     0, layout))
        return false;
    // One unit of slack is allowed: at a width of 100, a layout of 101 still fits and 102
    // overflows. The height below is treated the same way.
    if (static_cast<float>(layout.width) > m_tDimensions.width + 1) return true;
    return m_tDimensions.height > 0 && static_cast<float>(layout.height) > m_tDimensions.height + 1;
}

MMTextAlignment MMLabelTTF::getHorizontalAlignment() { return m_hAlignment; }

void MMLabelTTF::setHorizontalAlignment(MMTextAlignment alignment)
{
    if (alignment != m_hAlignment) {
        m_hAlignment = alignment;
        if (!m_string.empty()) updateTexture();
    }
}

MMVerticalTextAlignment MMLabelTTF::getVerticalAlignment() { return m_vAlignment; }

void MMLabelTTF::setVerticalAlignment(MMVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment != m_vAlignment) {
        m_vAlignment = verticalAlignment;
        if (!m_string.empty()) updateTexture();
    }
}

const MMSize& MMLabelTTF::getDimensions() { return m_tDimensions; }

void MMLabelTTF::setDimensions(const MMSize& dim)
{
    if (dim.width != m_tDimensions.width || dim.height != m_tDimensions.height) {
        m_tDimensions = dim;
        if (!m_string.empty()) updateTexture();
    }
}

float MMLabelTTF::getFontSize() { return m_fFontSize; }

void MMLabelTTF::setFontSize(float fontSize)
{
    if (m_fFontSize != fontSize) {
        m_fFontSize = fontSize;
        if (!m_string.empty()) updateTexture();
    }
}

const char* MMLabelTTF::getFontName() { return m_pFontName ? m_pFontName->c_str() : ""; }

void MMLabelTTF::setFontName(const char* fontName)
{
    const char* name = fontName ? fontName : "";
    // The comparison is with the stored name, which _prepareTextDefinition may have rewritten.
    // Setting the original name again after a replacement therefore counts as a change and
    // renders.
    if (!m_pFontName || m_pFontName->compare(name) != 0) {
        delete m_pFontName;
        m_pFontName = new std::string(name);
        if (!m_string.empty()) updateTexture();
    }
}

const mmColor3B& MMLabelTTF::getColor() { return m_textFillColor; }

void MMLabelTTF::setColor(const mmColor3B& color) { setFontFillColor(color, true); }

// The base getter is named because getColor is overridden here to return the text fill colour.
const mmColor3B& MMLabelTTF::getNodeColor() { return MMNodeRGBA::getColor(); }

// Goes past the override of setColor to the sprite's own, so the tint changes without rendering
// the text again.
void MMLabelTTF::setNodeColor(const mmColor3B& color) { MMSprite::setColor(color); }

void MMLabelTTF::setFontFillColor(const mmColor3B& tintColor, bool mustUpdateTexture)
{
    if (!sameColor(m_textFillColor, tintColor)) {
        m_textFillColor = tintColor;
        // A colour stored with mustUpdateTexture false appears at the next render. Repeating the
        // call with the same colour does not trigger one, since no change is found.
        if (mustUpdateTexture) updateTexture();
    }
}

void MMLabelTTF::enableShadow(const MMSize& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture)
{
    // Changes are gathered in a flag, so switching the shadow on with a new offset, opacity and
    // blur costs one render instead of four.
    bool valueChanged = false;
    if (!m_shadowEnabled) {
        m_shadowEnabled = true;
        valueChanged = true;
    }
    if (m_shadowOffset.width != shadowOffset.width || m_shadowOffset.height != shadowOffset.height) {
        m_shadowOffset = shadowOffset;
        valueChanged = true;
    }
    if (m_shadowOpacity != shadowOpacity) {
        m_shadowOpacity = shadowOpacity;
        valueChanged = true;
    }
    if (m_shadowBlur != shadowBlur) {
        m_shadowBlur = shadowBlur;
        valueChanged = true;
    }
    if (valueChanged && mustUpdateTexture) updateTexture();
}

void MMLabelTTF::disableShadow(bool mustUpdateTexture)
{
    if (m_shadowEnabled) {
        m_shadowEnabled = false;
        if (mustUpdateTexture) updateTexture();
    }
}

void MMLabelTTF::enableStroke(const mmColor3B& strokeColor, float strokeSize, bool mustUpdateTexture)
{
    if (strokeSize <= 0) {
        // A zero width means "no outline": switch it off at once.
        if (m_strokeEnabled) {
            // The stored colour and size are kept. This path renders whatever mustUpdateTexture
            // says, and does nothing when the outline is already off.
            m_strokeEnabled = false;
            updateTexture();
        }
        return;
    }
    bool valueChanged = false;
    if (!m_strokeEnabled) {
        m_strokeEnabled = true;
        valueChanged = true;
    }
    if (!sameColor(m_strokeColor, strokeColor)) {
        m_strokeColor = strokeColor;
        valueChanged = true;
    }
    if (m_strokeSize != strokeSize) {
        m_strokeSize = strokeSize;
        valueChanged = true;
    }
    if (valueChanged && mustUpdateTexture) updateTexture();
}

void MMLabelTTF::disableStroke(bool mustUpdateTexture)
{
    if (m_strokeEnabled) {
        m_strokeEnabled = false;
        if (mustUpdateTexture) updateTexture();
    }
}

int MMLabelTTF::getOutlineSize() { return static_cast<int>(m_strokeSize); }
const mmColor3B& MMLabelTTF::getOutlineColor() { return m_strokeColor; }
// Stores the colour without rendering, as setShadowOffset and setShadowBlur do with their values;
// the change shows once something else renders the label.
void MMLabelTTF::setOutlineColor(const mmColor3B& color) { m_strokeColor = color; }
int MMLabelTTF::getShadowOpacity() { return static_cast<int>(m_shadowOpacity); }
const MMSize& MMLabelTTF::getShadowOffset() { return m_shadowOffset; }
void MMLabelTTF::setShadowOffset(const MMSize& offset) { m_shadowOffset = offset; }
float MMLabelTTF::getShadowBlur() { return m_shadowBlur; }
void MMLabelTTF::setShadowBlur(float blur) { m_shadowBlur = blur; }

// A key that is already present gets the new value. Labels already drawn keep their texture and
// meet the entry the next time their definition is prepared.
void MMLabelTTF::addReplaceTTF(const std::string& key, const std::string& value) { s_replaceTTFs[key] = value; }

void MMLabelTTF::clearReplaceTTFs() { s_replaceTTFs.clear(); }

mmFontDefinition MMLabelTTF::_prepareTextDefinition(bool adjustForResolution)
{
    mmFontDefinition def;
    // Points become pixels through this factor: at a factor of 2, a font size of 12 is rendered at
    // 24 and a box of 100 by 50 at 200 by 100. Without adjustment the values stay in points.
    float scale = adjustForResolution ? MMDirector::sharedDirector()->getContentScaleFactor() : 1.0f;

    // A size no int can hold (a damaged layout file) becomes 0: no text is drawn.
    def.m_fontSize = mmTruncToInt(adjustForResolution ? m_fFontSize * scale : m_fFontSize);

    std::string stored = m_pFontName ? *m_pFontName : std::string();
    const char* mapped = mappedFontName(stored);
    def.m_fontName = mapped ? mapped : stored;

    // The replacement rewrites the stored name only: this render keeps the
    // name it took above, the next one starts from the rewritten name.
    if (m_pFontName) {
        for (const auto& entry : s_replaceTTFs) {
            // An empty key would be found at position 0 of every name, putting its value in front
            // and ending the loop before the real entries.
            if (entry.first.empty()) continue;
            std::string::size_type at = m_pFontName->find(entry.first);
            if (at != std::string::npos) {
                // Replaces the first occurrence of one key and stops. The map is sorted, so of
                // several matching keys the smallest wins, and another can act when the definition
                // is next prepared.
                m_pFontName->replace(at, entry.first.size(), entry.second);
                break;
            }
        }
    }

    def.m_alignment = m_hAlignment;
    def.m_vertAlignment = m_vAlignment;
    def.m_dimensions = adjustForResolution ? MMSizeMake(m_tDimensions.width * scale, m_tDimensions.height * scale)
                                           : m_tDimensions;

    if (m_strokeEnabled) {
        def.m_stroke.m_strokeEnabled = true;
        def.m_stroke.m_strokeColor = m_strokeColor;
        def.m_stroke.m_strokeSize = adjustForResolution ? m_strokeSize * scale : m_strokeSize;
    } else {
        def.m_stroke.m_strokeEnabled = false;
    }

    if (m_shadowEnabled) {
        def.m_shadow.m_shadowEnabled = true;
        def.m_shadow.m_shadowBlur = m_shadowBlur;
        def.m_shadow.m_shadowOpacity = m_shadowOpacity;
        def.m_shadow.m_shadowOffset = adjustForResolution
                                          ? MMSizeMake(m_shadowOffset.width * scale, m_shadowOffset.height * scale)
                                          : m_shadowOffset;
    } else {
        def.m_shadow.m_shadowEnabled = false;
    }

    def.m_fontFillColor = m_textFillColor;
    return def;
}

bool MMLabelTTF::updateTexture()
{
    MMTexture2D* tex = new MMTexture2D();
    mmFontDefinition def = _prepareTextDefinition(true);
    const float scale = MMDirector::sharedDirector()->getContentScaleFactor();
    // The limit is in points and the text is measured in pixels, hence the factor: 100 points at a
    // scale of 2 allow 200 pixels. m_string stays uncut, so lifting the limit later brings the
    // full text back.
    m_shown = m_fWidthLimit > 0 ? cutToWidth(m_string, def, m_fWidthLimit * scale) : m_string;
    // Runs on the text already cut to the width limit. It needs a width in the dimensions, since
    // without one there is no wrapping to count lines by.
    if (m_lineLimit > 0 && m_tDimensions.width > 0)
        m_shown = cutToLines(m_shown, def, m_tDimensions.width * scale, m_lineLimit);
    // An empty text gives a texture without an image: the label shows nothing.
    tex->initWithString(m_shown.c_str(), &def);
    ++m_uRenderCount;
    setTexture(tex);
    // Gives up the reference held since `new`. The texture is still read below, so this relies on
    // setTexture having taken its own reference and must come after it.
    tex->release();
    MMRect rect = MMRectZero;
    rect.size = tex->getContentSize();
    // Set after the texture so that the sprite shows the new one in full; with the old rectangle,
    // a longer or shorter text would be cropped or misplaced.
    setTextureRect(rect);
    return true;
}

} // namespace marmot
