/*
 * Lays out a UTF-8 string as sprites cut from a bitmap font's page image, with optional wrapping
 * and alignment. Parsed fonts are shared through a cache keyed by file name. Text enters by
 * setString(), which keeps the source text and calls updateLabel(); that lays the text out
 * unwrapped with createFontChars(), measures the sprites, lays it out again with line breaks put
 * in, and shifts lines that are not left-aligned. A sprite's tag is the index of its character in
 * m_sString, and measuring and shifting find sprites by that tag. Colour and opacity are mixed
 * with the parent's and passed on to the sprites.
 */
#include "marmot/label_nodes/MMLabelBMFont.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/mmUTF8.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

namespace {

MMDictionary* s_pConfigurations = nullptr;

// UTF-8 to UTF-16 units; ill-formed text shows as nothing.
std::vector<unsigned short> utf16Of(const char* text)
{
    std::vector<unsigned short> out;
    int len = 0;
    unsigned short* u = mm_utf8_to_utf16(text ? text : "", &len);
    if (u) {
        out.assign(u, u + len);
        delete[] u;
    }
    return out;
}

float contentScale() { return MMDirector::sharedDirector()->getContentScaleFactor(); }

// The font's page image; null, with the reason in the log, when there is none.
MMTexture2D* pageTexture(MMBMFontConfiguration* config, const char* fntFile)
{
    const std::string& page = config->getAtlasName();
    if (page.empty()) {
        MMLog("MMLabelBMFont: font %s names no page image", fntFile);
        return nullptr;
    }
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(page.c_str());
    if (!texture) MMLog("MMLabelBMFont: page image %s of font %s could not be loaded", page.c_str(), fntFile);
    return texture;
}

} // namespace

// A file that fails to load is not stored, so the next request reads it again. The result is not
// retained for the caller: a label retains its configuration itself, which lets it outlive a purge
// of the cache.
MMBMFontConfiguration* FNTConfigLoadFile(const char* fntFile)
{
    if (!fntFile) return nullptr;
    if (!s_pConfigurations) s_pConfigurations = new MMDictionary();
    MMBMFontConfiguration* ret = static_cast<MMBMFontConfiguration*>(s_pConfigurations->objectForKey(fntFile));
    if (!ret) {
        ret = MMBMFontConfiguration::create(fntFile);
        if (ret) s_pConfigurations->setObject(ret, fntFile);
    }
    return ret;
}

void FNTConfigRemoveCache()
{
    if (s_pConfigurations) {
        s_pConfigurations->removeAllObjects();
        MM_SAFE_RELEASE_NULL(s_pConfigurations);
    }
}

void MMLabelBMFont::purgeCachedData() { FNTConfigRemoveCache(); }

MMLabelBMFont::MMLabelBMFont()
    : m_pAlignment(kMMTextAlignmentCenter)
    , m_fWidth(-1.0f)
    , m_pConfiguration(nullptr)
    , m_bLineBreakWithoutSpaces(false)
    , m_tImageOffset(MMPointZero)
    , m_pReusedChar(nullptr)
    , m_cDisplayedOpacity(255)
    , m_cRealOpacity(255)
    , m_tDisplayedColor(mmWHITE)
    , m_tRealColor(mmWHITE)
    , m_bCascadeColorEnabled(true)
    , m_bCascadeOpacityEnabled(true)
    , m_bIsOpacityModifyRGB(false)
{
}

MMLabelBMFont::~MMLabelBMFont()
{
    MM_SAFE_RELEASE(m_pReusedChar);
    MM_SAFE_RELEASE(m_pConfiguration);
}

MMLabelBMFont* MMLabelBMFont::create()
{
    MMLabelBMFont* label = new MMLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

MMLabelBMFont* MMLabelBMFont::create(const char* str, const char* fntFile)
{
    return create(str, fntFile, -1, kMMTextAlignmentLeft, MMPointZero);
}

MMLabelBMFont* MMLabelBMFont::create(const char* str, const char* fntFile, float width, MMTextAlignment alignment,
                                     MMPoint imageOffset)
{
    MMLabelBMFont* label = new MMLabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool MMLabelBMFont::init() { return initWithString(nullptr, nullptr, -1, kMMTextAlignmentLeft, MMPointZero); }

bool MMLabelBMFont::initWithString(const char* theString, const char* fntFile, float width, MMTextAlignment alignment,
                                   MMPoint imageOffset)
{
    MMTexture2D* texture = nullptr;
    if (fntFile) {
        MMBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
        if (!newConf) return false;
        // Retained before the old one is released, as both may be the same cached object when init
        // runs again.
        newConf->retain();
        MM_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = newConf;
        m_sFntFile = fntFile;
        texture = pageTexture(m_pConfiguration, fntFile);
        // A font whose page image is missing cannot draw a character.
        if (!texture) return false;
    } else {
        // Without a font an empty texture stands in, so that the batch node still has an atlas;
        // createFontChars() returns early as long as no configuration is set.
        texture = new MMTexture2D();
        texture->autorelease();
    }

    if (!theString) theString = "";

    if (!MMSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(std::strlen(theString))))
        return false;

    // Width, alignment, colour and image offset have to be set before the setString() at the end,
    // because that call already creates, wraps and aligns the sprites.
    m_fWidth = width;
    m_pAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = mmWHITE;
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    m_obContentSize = MMSizeZero;
    m_bIsOpacityModifyRGB = m_pobTextureAtlas->getTexture() && m_pobTextureAtlas->getTexture()->hasPremultipliedAlpha();
    // Stored without a relayout: there is nothing laid out yet.
    m_obAnchorPoint = MMPointMake(0.5f, 0.5f);
    MMNode::setAnchorPoint(m_obAnchorPoint);
    m_tImageOffset = imageOffset;

    MM_SAFE_RELEASE(m_pReusedChar);
    m_pReusedChar = new MMSprite();
    m_pReusedChar->initWithTexture(m_pobTextureAtlas->getTexture(), MMRectZero, false);
    m_pReusedChar->setBatchNode(this);

    setString(theString, true);
    return true;
}

int MMLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second)
{
    if (!m_pConfiguration) return 0;
    // The key packs the pair into 32 bits, the left character in the upper half: 65 followed by 86
    // gives 65 * 65536 + 86 = 4259926. The cast comes first because an unsigned short would be
    // shifted as an int, which values from 0x8000 up would overflow.
    unsigned int key = (static_cast<unsigned int>(first) << 16) | (second & 0xffff);
    return m_pConfiguration->kerningAmount(key);
}

// Creates or reuses one sprite for each character the font defines, moving a pen in font pixels
// and dividing by the content scale when a position or size is handed on. It shows the sprites it
// places but hides none, so setString() hides them all beforehand.
void MMLabelBMFont::createFontChars()
{
    if (m_sString.empty() || !m_pConfiguration) {
        setContentSize(MMSizeZero);
        return;
    }
    const float csf = contentScale();
    // The reader bounds every metric; the sums run in 64 bits, so no text is
    // long enough to take them out of range.
    const int64_t commonHeight = m_pConfiguration->m_nCommonHeight;
    const std::set<unsigned int>* charSet = m_pConfiguration->getCharacterSet();

    int64_t nextFontPositionX = 0;
    unsigned short prev = 0xffff;
    int64_t kerningAmount = 0;
    MMSize tmpSize = MMSizeZero;
    int64_t longestLine = 0;
    int64_t quantityOfLines = 1;
    const size_t stringLen = m_sString.size();

    // A newline in the last place opens no further line: "a\nb" counts 2 lines and "a\n" counts 1.
    for (size_t i = 0; i + 1 < stringLen; ++i) {
        if (m_sString[i] == '\n') quantityOfLines++;
    }
    const int64_t totalHeight = commonHeight * quantityOfLines;
    // y grows upwards, so the first line starts highest and each newline steps down: three lines
    // of height 20 start at 40, 20 and 0.
    int64_t nextFontPositionY = commonHeight * (quantityOfLines - 1);

    const _BMFontDef* lastDef = nullptr;
    for (size_t i = 0; i < stringLen; i++) {
        unsigned short c = m_sString[i];
        if (c == '\n') {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            continue;
        }
        // A skipped character gets no sprite and does not move the pen, but its index stays used
        // up, so new sprites' tags have a gap there, as they do at a newline.
        if (!charSet || charSet->find(c) == charSet->end()) continue;
        const _BMFontDef* fontDef = m_pConfiguration->definitionFor(c);
        if (!fontDef) continue;

        kerningAmount = kerningAmountForFirst(prev, c);

        MMRect rect = fontDef->rect;
        rect = MMRectMake(rect.origin.x / csf, rect.origin.y / csf, rect.size.width / csf, rect.size.height / csf);
        rect.origin.x += m_tImageOffset.x;
        rect.origin.y += m_tImageOffset.y;

        MMSprite* fontChar = static_cast<MMSprite*>(getChildByTag(static_cast<int>(i)));
        if (fontChar) {
            fontChar->setVisible(true);
        } else {
            fontChar = new MMSprite();
            fontChar->initWithTexture(m_pobTextureAtlas->getTexture(), rect);
            addChild(fontChar, static_cast<int>(i), static_cast<int>(i));
            fontChar->release();
            // Colour before opacity, so a premultiplied character ends up right.
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }

        fontChar->setTextureRect(rect, false, rect.size);

        float yOffset = static_cast<float>(commonHeight - fontDef->yOffset);
        // The position is the sprite's centre, and yOffset counts down from the top of the line.
        // With line height 20, yOffset 4 and a glyph 10 high on a line starting at 0, the centre
        // is at 0 + 16 - 5 = 11, so the glyph covers 6 to 16. The factor csf turns the scaled
        // height back into pixels.
        MMPoint fontPos = MMPointMake(
            static_cast<float>(nextFontPositionX + fontDef->xOffset + kerningAmount) + fontDef->rect.size.width * 0.5f,
            static_cast<float>(nextFontPositionY) + yOffset - rect.size.height * 0.5f * csf);
        fontChar->setPosition(MMPointMake(fontPos.x / csf, fontPos.y / csf));

        nextFontPositionX += fontDef->xAdvance + kerningAmount;
        prev = c;
        if (longestLine < nextFontPositionX) longestLine = nextFontPositionX;
        lastDef = fontDef;
    }

    // The pen may stop short of the last glyph's right edge. With a longest line of 50, a last
    // glyph 12 wide and an advance of 10, the width becomes 50 + 12 - 10 = 52.
    if (lastDef && lastDef->xAdvance < lastDef->rect.size.width)
        tmpSize.width = static_cast<float>(longestLine) + lastDef->rect.size.width - lastDef->xAdvance;
    else
        tmpSize.width = static_cast<float>(longestLine);
    tmpSize.height = static_cast<float>(totalHeight);
    setContentSize(MMSizeMake(tmpSize.width / csf, tmpSize.height / csf));
}

void MMLabelBMFont::setString(const char* newString) { setString(newString, true); }

void MMLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    if (!newString) newString = "";
    if (needUpdateLabel) m_sInitialStringUTF8 = newString;
    std::vector<unsigned short> utf16 = utf16Of(newString);
    utf16.push_back(0);
    setString(utf16.data(), needUpdateLabel);
}

// With needUpdateLabel true the text becomes the source in m_sInitialString, and updateLabel()
// carries it into m_sString; with false it goes straight to m_sString as the text to show.
// updateLabel() itself calls this with false, which keeps the two from calling each other without
// end.
void MMLabelBMFont::setString(const unsigned short* newString, bool needUpdateLabel)
{
    std::vector<unsigned short> copy;
    if (newString) copy.assign(newString, newString + mm_wcslen(newString));
    if (needUpdateLabel)
        m_sInitialString = copy;
    else
        m_sString = copy;

    if (m_pChildren && m_pChildren->count() != 0) {
        MMObject* child;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            MMNode* node = static_cast<MMNode*>(child);
            if (node) node->setVisible(false);
        }
    }
    createFontChars();
    if (needUpdateLabel) updateLabel();
}

// Gives the source text, without the line breaks that wrapping added; the pointer holds until the
// next text is set.
const char* MMLabelBMFont::getString() { return m_sInitialStringUTF8.c_str(); }

void MMLabelBMFont::setCString(const char* label) { setString(label); }

// Edges include the label's scale, so that m_fWidth limits the width after scaling: a sprite at
// 30, 10 wide, anchored at 0.5 and scaled by 2 runs from 60 - 10 = 50 to 60 + 10 = 70.
float MMLabelBMFont::getLetterPosXLeft(MMSprite* sp)
{
    return sp->getPosition().x * m_fScaleX - (sp->getContentSize().width * m_fScaleX * sp->getAnchorPoint().x);
}

float MMLabelBMFont::getLetterPosXRight(MMSprite* sp)
{
    return sp->getPosition().x * m_fScaleX + (sp->getContentSize().width * m_fScaleX * sp->getAnchorPoint().x);
}

// Rebuilds the label in up to three passes: the source text unwrapped, then the text with breaks
// if the width is above 0, then the alignment shift. Starting from m_sInitialString every time
// drops the breaks of the previous run, and the fresh positions keep shifts from adding up.
void MMLabelBMFont::updateLabel()
{
    std::vector<unsigned short> initial = m_sInitialString;
    initial.push_back(0);
    setString(initial.data(), false);

    if (m_fWidth > 0) {
        const int stringLength = static_cast<int>(m_sString.size());
        std::vector<unsigned short> multiline_string;
        multiline_string.reserve(stringLength);
        std::vector<unsigned short> last_word;
        last_word.reserve(stringLength);

        int i = 0;
        bool start_line = false, start_word = false;
        float startOfLine = -1, startOfWord = -1;
        int skip = 0;

        const int childCount = m_pChildren ? static_cast<int>(m_pChildren->count()) : 0;
        // No character has a tag beyond this; a foreign child must not make the search run forever.
        const int maxTag = childCount + stringLength;
        // j counts the children, skip the tags found empty so far, and i is the position in
        // m_sString. For "ab\ncd" with new sprites the tags are 0, 1, 3 and 4: at j = 2 tag 2 is
        // missing, so skip becomes 1 and tag 3 is used.
        for (int j = 0; j < childCount; j++) {
            MMSprite* characterSprite = nullptr;
            int justSkipped = 0;
            while (!(characterSprite = static_cast<MMSprite*>(getChildByTag(j + skip + justSkipped)))) {
                justSkipped++;
                if (j + skip + justSkipped > maxTag) break;
            }
            if (!characterSprite) break;
            skip += justSkipped;

            if (!characterSprite->isVisible()) continue;
            if (i >= stringLength) break;

            unsigned short character = m_sString[i];

            if (!start_word) {
                startOfWord = getLetterPosXLeft(characterSprite);
                start_word = true;
            }
            // This character opens its line: it stays on it even when it is
            // wider than the label, or breaking before it would never end.
            const bool firstOnLine = !start_line;
            if (!start_line) {
                startOfLine = startOfWord;
                start_line = true;
            }

            if (character == '\n') {
                mm_utf8_trim_ws(&last_word);
                last_word.push_back('\n');
                multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
                last_word.clear();
                start_word = false;
                start_line = false;
                startOfWord = -1;
                startOfLine = -1;
                // When the newline's tag had no sprite, this sprite belongs to the character after
                // it, so i moves over the missing tags; in "ab\ncd" it goes from 2 to 3, to the c.
                i += justSkipped;
                if (i >= stringLength) break;
                character = m_sString[i];
            }

            if (isspace_unicode(character)) {
                last_word.push_back(character);
                multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
                last_word.clear();
                start_word = false;
                startOfWord = -1;
                i++;
                continue;
            }

            if (getLetterPosXRight(characterSprite) - startOfLine > m_fWidth &&
                !(m_bLineBreakWithoutSpaces && firstOnLine)) {
                // Without mid-word breaks the whole word moves down: the text before it is trimmed
                // and closed by a newline, while the word stays in last_word. start_word stays
                // true, so the next character takes startOfLine from startOfWord, and the new line
                // is measured from the start of the moved word.
                if (!m_bLineBreakWithoutSpaces) {
                    last_word.push_back(character);
                    int found = mm_utf8_find_last_not_char(multiline_string, ' ');
                    if (found != -1)
                        mm_utf8_trim_ws(&multiline_string);
                    else
                        multiline_string.clear();
                    // With nothing but spaces before the word there is no line to close, so a
                    // first word wider than the label does not leave an empty line above it.
                    if (!multiline_string.empty()) multiline_string.push_back('\n');
                    start_line = false;
                    startOfLine = -1;
                    i++;
                } else {
                    mm_utf8_trim_ws(&last_word);
                    last_word.push_back('\n');
                    multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
                    last_word.clear();
                    start_word = false;
                    start_line = false;
                    startOfWord = -1;
                    startOfLine = -1;
                    if (i >= stringLength) break;
                    // Steps back so that the same sprite is visited again, now as the first of the
                    // new line, where firstOnLine keeps it from breaking again.
                    j--;
                }
                continue;
            }
            last_word.push_back(character);
            i++;
        }

        multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
        multiline_string.push_back(0);
        setString(multiline_string.data(), false);
    }

    if (m_pAlignment != kMMTextAlignmentLeft) {
        // i counts the characters of finished lines without their newlines and lineNumber the
        // newlines passed, so their sum is the string index where a line starts, which is also a
        // tag. In "ab\ncd" the second line has i = 2 and lineNumber = 1, so its last character has
        // tag 2 + 2 - 1 + 1 = 4.
        int i = 0;
        int lineNumber = 0;
        const int str_len = static_cast<int>(m_sString.size());
        std::vector<unsigned short> last_line;
        for (int ctr = 0; ctr <= str_len; ++ctr) {
            unsigned short ch = ctr < str_len ? m_sString[ctr] : 0;
            if (ch == '\n' || ch == 0) {
                int line_length = static_cast<int>(last_line.size());
                if (line_length == 0) {
                    lineNumber++;
                    continue;
                }
                int index = i + line_length - 1 + lineNumber;
                if (index < 0) continue;
                MMSprite* lastChar = static_cast<MMSprite*>(getChildByTag(index));
                if (!lastChar) continue;

                float lineWidth = lastChar->getPosition().x + lastChar->getContentSize().width / 2.0f;
                float shift = 0;
                if (m_pAlignment == kMMTextAlignmentCenter)
                    shift = getContentSize().width / 2.0f - lineWidth / 2.0f;
                else if (m_pAlignment == kMMTextAlignmentRight)
                    shift = getContentSize().width - lineWidth;

                if (shift != 0) {
                    for (int k = 0; k < line_length; k++) {
                        index = i + k + lineNumber;
                        if (index < 0) continue;
                        // A character missing from the font has no sprite to move.
                        MMNode* characterSprite = getChildByTag(index);
                        if (!characterSprite) continue;
                        MMPoint p = characterSprite->getPosition();
                        characterSprite->setPosition(MMPointMake(p.x + shift, p.y));
                    }
                }
                i += line_length;
                lineNumber++;
                last_line.clear();
                continue;
            }
            last_line.push_back(ch);
        }
    }
}

void MMLabelBMFont::setAlignment(MMTextAlignment alignment)
{
    m_pAlignment = alignment;
    updateLabel();
}

void MMLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void MMLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

// Wrapping compares scaled glyph edges with the width, so a new scale can move the line breaks and
// calls for a new layout.
void MMLabelBMFont::setScale(float scale)
{
    MMNode::setScale(scale);
    updateLabel();
}

void MMLabelBMFont::setScaleX(float scaleX)
{
    MMNode::setScaleX(scaleX);
    updateLabel();
}

void MMLabelBMFont::setScaleY(float scaleY)
{
    MMNode::setScaleY(scaleY);
    updateLabel();
}

void MMLabelBMFont::setScale(float scaleX, float scaleY)
{
    MMNode::setScale(scaleX, scaleY);
    updateLabel();
}

void MMLabelBMFont::setAnchorPoint(const MMPoint& point)
{
    if (!point.equals(m_obAnchorPoint)) {
        MMNode::setAnchorPoint(point);
        updateLabel();
    }
}

void MMLabelBMFont::setFntFile(const char* fntFile)
{
    if (!fntFile || m_sFntFile == fntFile) return;
    MMBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
    // An unreadable font keeps the current one.
    if (!newConf) return;
    // Configuration and page are both fetched before any member changes, so a failure of either
    // leaves the label with its old font, texture and file name together.
    MMTexture2D* texture = pageTexture(newConf, fntFile);
    if (!texture) return;
    m_sFntFile = fntFile;
    newConf->retain();
    MM_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = newConf;
    // The batch takes the new page before createFontChars() runs, because that builds new sprites
    // from the batch's current texture.
    setTexture(texture);
    // A label made without a font took the blend of an empty texture: the new
    // page decides, as it would have at init.
    if (texture->hasPremultipliedAlpha()) setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    setOpacityModifyRGB(texture->hasPremultipliedAlpha());
    createFontChars();
}

const char* MMLabelBMFont::getFntFile() { return m_sFntFile.c_str(); }

// ------------------------------------------------------------- colour, opacity

const mmColor3B& MMLabelBMFont::getColor() { return m_tRealColor; }
const mmColor3B& MMLabelBMFont::getDisplayedColor() { return m_tDisplayedColor; }

// The real colour is the one set on the label; the displayed one is that colour mixed with the
// parent's, and it is what the children receive.
void MMLabelBMFont::setColor(const mmColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) updateDisplayedColor(rgba::parentColor(m_pParent));
}

uint8_t MMLabelBMFont::getOpacity() { return m_cRealOpacity; }
uint8_t MMLabelBMFont::getDisplayedOpacity() { return m_cDisplayedOpacity; }

void MMLabelBMFont::setOpacity(uint8_t opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) updateDisplayedOpacity(rgba::parentOpacity(m_pParent));
}

void MMLabelBMFont::setOpacityModifyRGB(bool var)
{
    m_bIsOpacityModifyRGB = var;
    if (m_pChildren && m_pChildren->count() != 0) {
        MMObject* child;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            MMRGBAProtocol* rgbaNode = dynamic_cast<MMRGBAProtocol*>(child);
            if (rgbaNode) rgbaNode->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
        }
    }
}

bool MMLabelBMFont::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

// Mixes from the real opacity and not from the last displayed one, so repeated calls from the
// parent do not build up.
void MMLabelBMFont::updateDisplayedOpacity(uint8_t parentOpacity)
{
    m_cDisplayedOpacity = rgba::mix(m_cRealOpacity, parentOpacity);
    MMObject* child;
    MMARRAY_FOREACH(m_pChildren, child)
    {
        MMRGBAProtocol* rgbaNode = dynamic_cast<MMRGBAProtocol*>(child);
        if (rgbaNode) rgbaNode->updateDisplayedOpacity(m_cDisplayedOpacity);
    }
}

void MMLabelBMFont::updateDisplayedColor(const mmColor3B& parentColor)
{
    m_tDisplayedColor.r = rgba::mix(m_tRealColor.r, parentColor.r);
    m_tDisplayedColor.g = rgba::mix(m_tRealColor.g, parentColor.g);
    m_tDisplayedColor.b = rgba::mix(m_tRealColor.b, parentColor.b);
    MMObject* child;
    MMARRAY_FOREACH(m_pChildren, child)
    {
        MMRGBAProtocol* rgbaNode = dynamic_cast<MMRGBAProtocol*>(child);
        if (rgbaNode) rgbaNode->updateDisplayedColor(m_tDisplayedColor);
    }
}

// Nodes below the label never take its colour through their own cascade.
bool MMLabelBMFont::isCascadeColorEnabled() { return false; }
// The flag takes effect in setColor(), where it decides whether the parent's colour is mixed in;
// the getter answers false whatever is stored here.
void MMLabelBMFont::setCascadeColorEnabled(bool enabled) { m_bCascadeColorEnabled = enabled; }
bool MMLabelBMFont::isCascadeOpacityEnabled() { return false; }
void MMLabelBMFont::setCascadeOpacityEnabled(bool enabled) { m_bCascadeOpacityEnabled = enabled; }

} // namespace marmot
