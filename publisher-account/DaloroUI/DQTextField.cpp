/*
 * Applies typed edits to the field's UTF-8 text at UTF-16 positions, once the delegate has had its
 * chance to refuse them.
 */
#include "publisher-account/DaloroUI/DQTextField.h"

namespace {

// Byte offset of a UTF-16 position of UTF-8 text (clamped to the end).
size_t byteOffset(const std::string& text, int units)
{
    size_t at = 0;
    int counted = 0;
    while (at < text.size() && counted < units) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A four-byte character counts as two units, so a position inside it moves to its end: one
        // unit into such a character gives byte 4.
        counted += length == 4 ? 2 : 1;
        at += length;
    }
    return at < text.size() ? at : text.size();
}

} // namespace

bool DQTextField::replaceCharacters(int start, int length, const std::string& replacement)
{
    if (m_delegate && !m_delegate->textFieldShouldChangeCharacters(this, start, length, replacement)) return false;
    const size_t from = byteOffset(m_text, start);
    const size_t to = byteOffset(m_text, start + length);
    m_text = m_text.substr(0, from) + replacement + m_text.substr(to);
    return true;
}
