/*
 * Keeps the typed UTF-8 text of a label apart from what the label shows: the text itself, bullets
 * in secure mode, or the placeholder when nothing is typed. Insertions and deletions arrive from
 * the dispatcher and are offered to the field's delegate first; the text that results goes through
 * setString, which stores it, picks the display string and recounts the characters. Attaching and
 * detaching are settled with the dispatcher before the keyboard is switched on the GL view. The
 * delegate is a bare pointer, so it must outlive the field or be reset.
 */
#include "marmot/text_input_node/MMTextFieldTTF.h"

#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMEGLView.h"

namespace marmot {

namespace {

const char kBullet[] = "\xe2\x80\xa2";

bool isContinuationByte(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Characters of a UTF-8 text: every byte that does not continue a character.
int charCount(const char* text, size_t len)
{
    int n = 0;
    // For the bytes 61 C3 A9 (a and é) the last one is a continuation byte, so the count is 2.
    for (size_t i = 0; i < len; ++i)
        if (!isContinuationByte(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

} // namespace

// Both strings must exist before init, because the label's init reaches setString, which writes
// through these pointers.
MMTextFieldTTF::MMTextFieldTTF()
    : m_pDelegate(nullptr)
    , m_nCharCount(0)
    , m_pInputText(new std::string)
    , m_pPlaceHolder(new std::string)
    , m_ColorSpaceHolder({127, 127, 127})
    , m_bSecureTextEntry(false)
{
}

MMTextFieldTTF::~MMTextFieldTTF()
{
    delete m_pInputText;
    m_pInputText = nullptr;
    delete m_pPlaceHolder;
    m_pPlaceHolder = nullptr;
}

MMTextFieldTTF* MMTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const MMSize& dimensions,
                                                         MMTextAlignment alignment, const char* fontName,
                                                         float fontSize)
{
    // Init gets an empty placeholder; the real one follows through setPlaceHolder, which shows it
    // because the input is still empty. A field that fails init is deleted directly, as it is not
    // in the autorelease pool yet.
    MMTextFieldTTF* field = new MMTextFieldTTF();
    if (!field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder) field->setPlaceHolder(placeholder);
    return field;
}

MMTextFieldTTF* MMTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    MMTextFieldTTF* field = new MMTextFieldTTF();
    if (!field->initWithPlaceHolder("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder) field->setPlaceHolder(placeholder);
    return field;
}

bool MMTextFieldTTF::initWithPlaceHolder(const char* placeholder, const MMSize& dimensions, MMTextAlignment alignment,
                                         const char* fontName, float fontSize)
{
    if (placeholder) *m_pPlaceHolder = placeholder;
    if (!MMLabelTTF::initWithString(m_pPlaceHolder->c_str(), fontName, fontSize, dimensions, alignment))
        return false;
    clearInputAfterLabelInit();
    return true;
}

bool MMTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    if (placeholder) *m_pPlaceHolder = placeholder;
    if (!MMLabelTTF::initWithString(m_pPlaceHolder->c_str(), fontName, fontSize)) return false;
    clearInputAfterLabelInit();
    return true;
}

// The label's init sets its text through our setString, which would take the
// placeholder for typed input: the field starts empty, showing the placeholder.
void MMTextFieldTTF::clearInputAfterLabelInit()
{
    m_pInputText->clear();
    m_nCharCount = 0;
}

bool MMTextFieldTTF::attachWithIME()
{
    bool bRet = MMIMEDelegate::attachWithIME();
    if (bRet) {
        // The keyboard opens only after the dispatcher agreed; without a GL view the field still
        // counts as attached.
        MMEGLView* pGlView = MMDirector::sharedDirector()->getOpenGLView();
        if (pGlView) pGlView->setIMEKeyboardState(true);
    }
    return bRet;
}

bool MMTextFieldTTF::detachWithIME()
{
    bool bRet = MMIMEDelegate::detachWithIME();
    if (bRet) {
        MMEGLView* pGlView = MMDirector::sharedDirector()->getOpenGLView();
        if (pGlView) pGlView->setIMEKeyboardState(false);
    }
    return bRet;
}

bool MMTextFieldTTF::canAttachWithIME()
{
    // The delegate's true means refusal, hence the negation; without a delegate attaching is
    // allowed.
    return m_pDelegate ? !m_pDelegate->onTextFieldAttachWithIME(this) : true;
}

bool MMTextFieldTTF::canDetachWithIME()
{
    return m_pDelegate ? !m_pDelegate->onTextFieldDetachWithIME(this) : true;
}

void MMTextFieldTTF::insertText(const char* text, int len)
{
    if (!text || len < 0) return;
    std::string sInsert(text, static_cast<size_t>(len));

    // Only the text before the first line feed is inserted.
    std::string::size_type nPos = sInsert.find('\n');
    // For ab, line feed, cd only ab is inserted; the line feed is then handled as the return key
    // and cd is dropped.
    if (nPos != std::string::npos) {
        len = static_cast<int>(nPos);
        sInsert.erase(nPos);
    }

    if (len > 0) {
        if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, sInsert.c_str(), len)) return;
        m_nCharCount += charCount(sInsert.c_str(), sInsert.size());
        std::string sText(*m_pInputText);
        sText.append(sInsert);
        setString(sText.c_str());
    }

    if (nPos == std::string::npos) return;

    // Return closes the keyboard unless the delegate takes it.
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1)) return;
    // The delegate can still refuse through canDetachWithIME, and then the keyboard stays open.
    detachWithIME();
}

void MMTextFieldTTF::deleteBackward()
{
    size_t nStrLen = m_pInputText->length();
    if (!nStrLen) return;

    // Step back over continuation bytes to the last character's lead byte; a
    // text made only of continuation bytes loses just its last byte.
    size_t nDeleteLen = 1;
    // For the bytes 61 E2 82 AC the loop passes AC and 82 and stops at E2 with nDeleteLen 3,
    // leaving 61.
    while (nDeleteLen < nStrLen &&
           isContinuationByte(static_cast<unsigned char>((*m_pInputText)[nStrLen - nDeleteLen])))
        ++nDeleteLen;
    if (isContinuationByte(static_cast<unsigned char>((*m_pInputText)[nStrLen - nDeleteLen]))) nDeleteLen = 1;

    // The delegate sees the bytes about to go as a pointer into the field's own buffer, valid only
    // until the text changes.
    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText->c_str() + nStrLen - nDeleteLen,
                                               static_cast<int>(nDeleteLen)))
        return;

    if (nStrLen <= nDeleteLen) {
        m_pInputText->clear();
        m_nCharCount = 0;
        MMLabelTTF::setString(m_pPlaceHolder->c_str());
        return;
    }
    std::string sText(m_pInputText->c_str(), nStrLen - nDeleteLen);
    setString(sText.c_str());
}

const char* MMTextFieldTTF::getContentText() { return m_pInputText->c_str(); }

void MMTextFieldTTF::draw()
{
    if (m_pDelegate && m_pDelegate->onDraw(this)) return;
    if (!m_pInputText->empty()) {
        MMLabelTTF::draw();
        return;
    }
    // The placeholder shows in its own colour.
    mmColor3B color = getColor();
    // The label's own colour is swapped only for this draw and put back, so getColor keeps
    // returning the text colour.
    setColor(m_ColorSpaceHolder);
    MMLabelTTF::draw();
    setColor(color);
}

void MMTextFieldTTF::setString(const char* text)
{
    // Copied first because text may point into m_pInputText itself, as the result of getString
    // does.
    std::string copy = text ? text : "";
    *m_pInputText = copy;

    std::string displayText = *m_pInputText;
    if (m_bSecureTextEntry) {
        displayText.clear();
        for (size_t i = 0; i < m_pInputText->length(); ++i) displayText.append(kBullet);
    }

    // Emptiness is judged on the input text, so secure mode leaves the placeholder readable.
    if (m_pInputText->empty())
        MMLabelTTF::setString(m_pPlaceHolder->c_str());
    else
        MMLabelTTF::setString(displayText.c_str());

    m_nCharCount = charCount(m_pInputText->c_str(), m_pInputText->size());
}

const char* MMTextFieldTTF::getString() { return m_pInputText->c_str(); }

void MMTextFieldTTF::setPlaceHolder(const char* text)
{
    *m_pPlaceHolder = text ? text : "";
    // With typed text present the new placeholder is only stored and appears once the input
    // becomes empty.
    if (m_pInputText->empty()) MMLabelTTF::setString(m_pPlaceHolder->c_str());
}

const char* MMTextFieldTTF::getPlaceHolder() { return m_pPlaceHolder->c_str(); }

void MMTextFieldTTF::setSecureTextEntry(bool value)
{
    if (m_bSecureTextEntry != value) {
        m_bSecureTextEntry = value;
        // The same text goes through setString again to rebuild what the label shows in the new
        // mode.
        std::string copy = *m_pInputText;
        setString(copy.c_str());
    }
}

bool MMTextFieldTTF::isSecureTextEntry() { return m_bSecureTextEntry; }

} // namespace marmot
