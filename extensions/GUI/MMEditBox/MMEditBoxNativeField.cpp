/*
 * Acts as a one-line native text field built on the engine: it keeps the text, edits it as input
 * arrives through the input-method dispatcher, and shows it in one label placed under a host node.
 * At most one field has the focus, recorded in s_firstResponder. Taking the focus makes the
 * previous holder resign first, and the delegate on either side can refuse. Changes to text or
 * look end in refreshDisplay, which brings the label in line with the stored values.
 */
#include "extensions/GUI/MMEditBox/MMEditBoxNativeField.h"

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/linux/MMEGLView.h"

namespace marmot {
namespace extension {

const char* const MMEditBoxNativeField::kSystemFontName = "Helvetica";

namespace {

// Null while no field is edited. The pointer owns nothing; the destructor clears it so that the
// view's handlers cannot reach a deleted field.
MMEditBoxNativeField* s_firstResponder = nullptr;

MMEGLView* glView()
{
    return MMDirector::sharedDirector()->getOpenGLView();
}

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for stray bytes).
size_t utf8SequenceLength(unsigned char lead)
{
    // The lead byte gives the length: 0xC3 yields 2, 0xE2 yields 3 and 0xF0 yields 4. The result
    // is at least 1, so loops stepping by it come to an end even on malformed text.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// One dot per character, as the field shows a secure text while typing.
std::string dotsFor(const std::string& text)
{
    std::string dots;
    for (size_t i = 0; i < text.size(); i += utf8SequenceLength(static_cast<unsigned char>(text[i])))
        dots += "\xE2\x97\x8F";
    return dots;
}

} // namespace

MMEditBoxNativeField::MMEditBoxNativeField(const MMRect& frame)
    : m_pDelegate(nullptr)
    , m_frame(frame)
    , m_fontName(kSystemFontName)
    , m_fontSize(12)
    , m_textColor(mmc3(255, 255, 255))
    , m_secure(false)
    , m_autocorrection(kAutocorrectionDefault)
    , m_autocapitalization(kAutocapitalizationNone)
    , m_returnKeyType(kReturnKeyDefault)
    , m_hidden(false)
    , m_pHost(nullptr)
    , m_pDisplay(nullptr)
{
    m_pDisplay = MMLabelTTF::create("", kSystemFontName, 12);
    if (m_pDisplay) {
        // The field keeps its own reference, because the label has to survive removeFromView
        // between two edits.
        m_pDisplay->retain();
        m_pDisplay->setAnchorPoint(MMPoint(0, 0.5f));
        m_pDisplay->setVisible(false);
    }
}

MMEditBoxNativeField::~MMEditBoxNativeField()
{
    // The owner is going: no questions to it, but the keyboard goes with the field.
    if (s_firstResponder == this) {
        s_firstResponder = nullptr;
        detachWithIME();
        if (MMEGLView* view = glView()) {
            view->setTouchWhileKeyboardShownHandler(nullptr);
            view->setTypingFieldArea(nullptr);
            view->setIMEKeyboardState(false);
        }
    }
    // The host is not retained, so it must still exist here unless the field was taken out of it
    // earlier.
    removeFromView();
    MM_SAFE_RELEASE(m_pDisplay);
}

int MMEditBoxNativeField::utf16Length(const std::string& utf8)
{
    int units = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        // Characters of four UTF-8 bytes take a surrogate pair in UTF-16: "a", "é" and an emoji
        // are 7 bytes but 1 + 1 + 2 = 4 units.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

void MMEditBoxNativeField::setText(const std::string& text)
{
    m_text = text;
    refreshDisplay();
}

void MMEditBoxNativeField::setPlaceholder(const std::string& text)
{
    m_placeholder = text;
    refreshDisplay();
}

void MMEditBoxNativeField::setFont(const std::string& name, float pointSize)
{
    m_fontName = name.empty() ? kSystemFontName : name;
    m_fontSize = pointSize;
    refreshDisplay();
}

void MMEditBoxNativeField::setTextColor(const mmColor3B& color)
{
    m_textColor = color;
    refreshDisplay();
}

void MMEditBoxNativeField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    refreshDisplay();
}

void MMEditBoxNativeField::setHidden(bool hidden)
{
    m_hidden = hidden;
    refreshDisplay();
}

void MMEditBoxNativeField::addToView(MMNode* host, int zOrder)
{
    // Asking again for the same host leaves the label where it is, with its old z-order, instead
    // of adding it twice.
    if (m_pHost == host || !m_pDisplay)
        return;
    removeFromView();
    m_pHost = host;
    if (host)
        host->addChild(m_pDisplay, zOrder);
    refreshDisplay();
}

void MMEditBoxNativeField::removeFromView()
{
    if (!m_pHost)
        return;
    m_pHost->removeChild(m_pDisplay, true);
    m_pHost = nullptr;
}

bool MMEditBoxNativeField::isFirstResponder() const { return s_firstResponder == this; }

MMEditBoxNativeField* MMEditBoxNativeField::currentFirstResponder() { return s_firstResponder; }

bool MMEditBoxNativeField::becomeFirstResponder()
{
    if (s_firstResponder == this)
        return true;
    // Checked before the previous field is touched, so a failure here does not interrupt its
    // editing.
    MMEGLView* view = glView();
    if (!view)
        return false;
    // The field editing so far ends first; the keyboard stays up for this one.
    MMEditBoxNativeField* previous = s_firstResponder;
    if (previous && !previous->resign(true))
        return false;
    if (m_pDelegate && !m_pDelegate->textFieldShouldBeginEditing(this)) {
        // The previous field left the keyboard up for this one; as the delegate refuses, nobody
        // needs it any more.
        if (previous)
            view->setIMEKeyboardState(false);
        return false;
    }
    s_firstResponder = this;
    attachWithIME();
    // A touch on the game while the keyboard shows ends the editing (on a
    // desktop, one outside the box that shows the field only).
    view->setTouchWhileKeyboardShownHandler([] {
        // Looked up at the time of the touch instead of captured, so the handler acts on whichever
        // field is being edited then.
        if (s_firstResponder)
            s_firstResponder->resignFirstResponder();
    });
    view->setTypingFieldArea([](const MMPoint& at) {
        MMNode* host = s_firstResponder ? s_firstResponder->m_pHost : nullptr;
        if (!host)
            return false;
        const MMSize& size = host->getContentSize();
        const MMPoint local = host->convertToNodeSpace(at);
        // Edges count as inside: on a 200 x 40 host both (0, 0) and (200, 40) belong to the field.
        return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
    });
    // Comes last, so that a notification set off by it finds the focus taken and the delegate
    // already told.
    view->setIMEKeyboardState(true);
    refreshDisplay();
    return true;
}

bool MMEditBoxNativeField::resignFirstResponder()
{
    return resign(false);
}

// keepKeyboard is true when another field takes over, which saves the keyboard from going down and
// up again. False is returned, with the focus unchanged, when this field does not have it or the
// delegate refuses.
bool MMEditBoxNativeField::resign(bool keepKeyboard)
{
    if (s_firstResponder != this)
        return false;
    if (m_pDelegate && !m_pDelegate->textFieldShouldEndEditing(this))
        return false;
    s_firstResponder = nullptr;
    detachWithIME();
    if (MMEGLView* view = glView()) {
        // The next field to edit installs its own; an engine text field that
        // takes the keyboard later is detached on a touch outside instead.
        view->setTouchWhileKeyboardShownHandler(nullptr);
        view->setTypingFieldArea(nullptr);
    }
    if (!keepKeyboard) {
        if (MMEGLView* view = glView())
            view->setIMEKeyboardState(false);
    }
    refreshDisplay();
    return true;
}

void MMEditBoxNativeField::insertText(const char* text, int len)
{
    if (!text || len <= 0)
        return;
    std::string typed(text, static_cast<size_t>(len));
    // A line break on its own is the return key; one within a longer text is dropped, so "ab", a
    // break and "cd" become "abcd".
    if (typed == "\n" || typed == "\r") {
        if (m_pDelegate)
            m_pDelegate->textFieldShouldReturn(this);
        return;
    }
    // One line only: pasted line breaks are dropped.
    std::string clean;
    for (char c : typed) {
        if (c != '\n' && c != '\r')
            clean += c;
    }
    // Input made of line breaks alone, such as a carriage return with a line feed, ends here
    // without asking the delegate.
    if (clean.empty())
        return;
    // There is no cursor: text goes in at the end, so the replaced range starts at the current
    // length and is empty.
    int length = utf16Length(m_text);
    if (m_pDelegate && !m_pDelegate->shouldChangeCharacters(this, length, 0, clean))
        return;
    m_text += clean;
    refreshDisplay();
}

void MMEditBoxNativeField::deleteBackward()
{
    if (m_text.empty())
        return;
    size_t start = m_text.size() - 1;
    // Steps back over UTF-8 continuation bytes to delete a whole character: in "a€" start goes
    // from 3 to 1, and erasing from there leaves "a".
    while (start > 0 && (static_cast<unsigned char>(m_text[start]) & 0xC0) == 0x80)
        --start;
    // The delegate counts in UTF-16 units: removing an emoji after "a" is reported as start 1,
    // length 2.
    int units = utf16Length(m_text.substr(start));
    int length = utf16Length(m_text);
    if (m_pDelegate && !m_pDelegate->shouldChangeCharacters(this, length - units, units, std::string()))
        return;
    m_text.erase(start);
    refreshDisplay();
}

void MMEditBoxNativeField::refreshDisplay()
{
    if (!m_pDisplay)
        return;
    bool shown = !m_hidden && m_pHost != nullptr;
    m_pDisplay->setVisible(shown);
    // The label may stay out of date while unseen, as setHidden and addToView both come back here.
    if (!shown)
        return;

    // The field's font is in view points; the label lives in design units.
    float designSize = m_fontSize;
    if (MMEGLView* view = glView()) {
        // Reverses the conversion made in the edit box half: 18 points at content scale 2 and
        // scale 1.5 are 24 design units.
        if (view->getScaleX() > 0)
            designSize = m_fontSize * view->getContentScaleFactor() / view->getScaleX();
    }
    if (m_fontName != m_pDisplay->getFontName())
        m_pDisplay->setFontName(m_fontName.c_str());
    if (designSize != m_pDisplay->getFontSize())
        m_pDisplay->setFontSize(designSize);

    bool empty = m_text.empty();
    // Secure entry masks typed text only; the placeholder stays readable.
    std::string shownText = empty ? m_placeholder : (m_secure ? dotsFor(m_text) : m_text);
    mmColor3B colour = empty ? mmc3(166, 166, 166) : m_textColor;
    if (!mmc3BEqual(colour, m_pDisplay->getColor()))
        m_pDisplay->setColor(colour);
    m_pDisplay->setString(shownText.c_str());

    // Inset by 5 on each side; a long text shows its end, where typing goes on.
    const MMSize& hostSize = m_pHost->getContentSize();
    m_pDisplay->setPosition(MMPoint(5, hostSize.height / 2));
    float maxWidth = hostSize.width - 10;
    // Read after setString, so that the width is that of the new text.
    MMRect rect = m_pDisplay->getTextureRect();
    if (maxWidth >= 0 && rect.size.width > maxWidth) {
        // A text 250 wide in a host 200 wide has room for 190, so the visible part starts 60
        // further right and ends with the last character.
        rect.origin.x += rect.size.width - maxWidth;
        rect.size.width = maxWidth;
        m_pDisplay->setTextureRect(rect);
    }
}

} // namespace extension
} // namespace marmot
