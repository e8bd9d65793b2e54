#pragma once
// A text field of the account client's pages as the page's logic sees it:
// text, placeholder, entry settings and focus. A drawn page binds an edit box
// to it; without drawing, tests and the page logic read and write it directly.

#include <string>

class DQTextField;

// What a field asks its delegate (the page or view that owns it).
class DQTextFieldDelegate {
public:
    virtual ~DQTextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(DQTextField* field) { return true; }
    // A change replacing `length` UTF-16 units at `start` with `replacement`.
    virtual bool textFieldShouldChangeCharacters(DQTextField* field, int start, int length,
                                                 const std::string& replacement)
    {
        return true;
    }
    // The return key.
    virtual bool textFieldShouldReturn(DQTextField* field) { return true; }
};

class DQTextField {
public:
    enum ReturnKey { kReturnDefault, kReturnNext, kReturnDone };
    enum KeyboardType { kKeyboardDefault, kKeyboardNumberPad };

    // The length of a text as the field counts it: UTF-16 code units.
    static int utf16Length(const std::string& text)
    {
        int units = 0;
        for (unsigned char c : text) {
            if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
        }
        return units;
    }

    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& text) { m_placeholder = text; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure) { m_secure = secure; }
    ReturnKey returnKeyType() const { return m_returnKey; }
    void setReturnKeyType(ReturnKey key) { m_returnKey = key; }
    KeyboardType keyboardType() const { return m_keyboard; }
    void setKeyboardType(KeyboardType type) { m_keyboard = type; }
    bool clearButtonWhileEditing() const { return m_clearButton; }
    void setClearButtonWhileEditing(bool shown) { m_clearButton = shown; }
    DQTextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(DQTextFieldDelegate* delegate) { m_delegate = delegate; }

    // Focus: the field that takes the keyboard.
    bool isFirstResponder() const { return m_firstResponder; }
    bool becomeFirstResponder()
    {
        if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this)) return false;
        m_firstResponder = true;
        return true;
    }
    void resignFirstResponder() { m_firstResponder = false; }

    // Typed input as the keyboard delivers it: the delegate may refuse it.
    bool replaceCharacters(int start, int length, const std::string& replacement);
    // The return key: asks the delegate.
    void pressReturn()
    {
        if (m_delegate) m_delegate->textFieldShouldReturn(this);
    }

private:
    std::string m_text;
    std::string m_placeholder;
    bool m_secure = false;
    ReturnKey m_returnKey = kReturnDefault;
    KeyboardType m_keyboard = kKeyboardDefault;
    bool m_clearButton = false;
    bool m_firstResponder = false;
    DQTextFieldDelegate* m_delegate = nullptr;
};
