/*
 * Adds a character limit, a password mask and event flags to the base text field. On entering the
 * scene the object becomes its own delegate, and the callbacks raise flags for an owner to read
 * and clear. insertText trims new text to the room left before the base stores it; after an
 * insertion or deletion, setPasswordText redraws the label as style characters while the input
 * text stays as typed.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/UICCTextField.h"

#include <cstring>

#include "marmot/support/mmUTF8.h"

namespace marmot {
namespace ui {

UICCTextField::UICCTextField()
    : m_maxLengthEnabled(false),
      m_maxLength(0),
      m_passwordEnabled(false),
      m_passwordStyleText("*"),
      m_attachWithIME(false),
      m_detachWithIME(false),
      m_insertText(false),
      m_deleteBackward(false)
{
}

UICCTextField::~UICCTextField() = default;

UICCTextField* UICCTextField::create(const char* placeHolder, const char* fontName, float fontSize)
{
    UICCTextField* field = new UICCTextField();
    if (!field->initWithString("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeHolder) field->setPlaceHolder(placeHolder);
    return field;
}

void UICCTextField::onEnter()
{
    MMTextFieldTTF::onEnter();
    setDelegate(this);
}

bool UICCTextField::onTextFieldAttachWithIME(MMTextFieldTTF* sender)
{
    setAttachWithIME(true);
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(MMTextFieldTTF* sender)
{
    setDetachWithIME(true);
    return false;
}

bool UICCTextField::onTextFieldInsertText(MMTextFieldTTF* sender, const char* text, int nLen)
{
    if (nLen == 1 && std::strcmp(text, "\n") == 0) return false;
    setInsertText(true);
    if (m_maxLengthEnabled && getCharCount() >= m_maxLength) return true;
    return false;
}

bool UICCTextField::onTextFieldDeleteBackward(MMTextFieldTTF* sender, const char* delText, int nLen)
{
    setDeleteBackward(true);
    return false;
}

void UICCTextField::insertText(const char* text, int len)
{
    if (!text || len < 0) return;
    std::string input(text, static_cast<size_t>(len));
    // A lone newline bypasses the limit, so it reaches the base even when the field is full.
    if (m_maxLengthEnabled && input != "\n") {
        int current = mm_utf8_char_count(getString());
        if (current >= m_maxLength) {
            if (m_passwordEnabled) setPasswordText(getString());
            return;
        }
        int incoming = mm_utf8_char_count(input.c_str());
        // With a limit of 5 and 3 characters present, "hello" is cut to "he".
        if (current + incoming > m_maxLength) {
            input.resize(mm_utf8_prefix_length(input.c_str(), input.size(), m_maxLength - current));
        }
    }
    MMTextFieldTTF::insertText(input.c_str(), static_cast<int>(input.size()));
    // The mask is counted from the stored text, so it follows the base call. An empty field is
    // left as the base shows it.
    if (m_passwordEnabled && getCharCount() > 0) setPasswordText(getString());
}

void UICCTextField::deleteBackward()
{
    MMTextFieldTTF::deleteBackward();
    if (getCharCount() > 0 && m_passwordEnabled) setPasswordText(getString());
}

void UICCTextField::setPasswordStyleText(const char* styleText)
{
    if (!styleText || std::strlen(styleText) != 1) return;
    unsigned char value = static_cast<unsigned char>(styleText[0]);
    // Accepts printable ASCII except the space; a refused style leaves the old one in use.
    if (value < 0x21 || value > 0x7E) return;
    m_passwordStyleText = styleText;
}

void UICCTextField::setPasswordText(const char* text)
{
    int count = mm_utf8_char_count(text);
    if (m_maxLengthEnabled && count > m_maxLength) count = m_maxLength;
    std::string shown;
    for (int i = 0; i < count; ++i) shown.append(m_passwordStyleText);
    // The qualified call changes just the drawn string; the field's own setString would replace
    // the input text with the mask.
    MMLabelTTF::setString(shown.c_str());
}

} // namespace ui
} // namespace marmot
