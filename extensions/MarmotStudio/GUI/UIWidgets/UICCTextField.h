#pragma once
// The editable label a TextField draws with. It is its own delegate once in
// the scene: it keeps a length limit in UTF-8 characters, can show one style
// character per character instead of the text, and records the four input
// happenings (keyboard attached or detached, text inserted, text deleted) as
// flags that the text field turns into events once per frame.
#include <string>

#include "marmot/text_input_node/MMTextFieldTTF.h"

namespace marmot {
namespace ui {

class UICCTextField : public MMTextFieldTTF, public MMTextFieldDelegate {
public:
    UICCTextField();
    ~UICCTextField() override;

    // An empty field in that font showing the placeholder; autoreleased, null on failure.
    static UICCTextField* create(const char* placeHolder, const char* fontName, float fontSize);

    void onEnter() override;
    // Typed text, cut to the limit in whole characters.
    void insertText(const char* text, int len) override;
    void deleteBackward() override;

    bool onTextFieldAttachWithIME(MMTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(MMTextFieldTTF* sender) override;
    bool onTextFieldInsertText(MMTextFieldTTF* sender, const char* text, int nLen) override;
    bool onTextFieldDeleteBackward(MMTextFieldTTF* sender, const char* delText, int nLen) override;

    void setMaxLengthEnabled(bool enable) { m_maxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    void setPasswordEnabled(bool enable) { m_passwordEnabled = enable; }
    bool isPasswordEnabled() const { return m_passwordEnabled; }
    // One printable ASCII character other than the space; anything else is ignored.
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return m_passwordStyleText.c_str(); }
    // Shows the style character once per character of text (at most the limit).
    void setPasswordText(const char* text);

    void setAttachWithIME(bool attach) { m_attachWithIME = attach; }
    bool getAttachWithIME() const { return m_attachWithIME; }
    void setDetachWithIME(bool detach) { m_detachWithIME = detach; }
    bool getDetachWithIME() const { return m_detachWithIME; }
    void setInsertText(bool insert) { m_insertText = insert; }
    bool getInsertText() const { return m_insertText; }
    void setDeleteBackward(bool deleteBackward) { m_deleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return m_deleteBackward; }

protected:
    bool m_maxLengthEnabled;
    int m_maxLength;
    bool m_passwordEnabled;
    std::string m_passwordStyleText;
    bool m_attachWithIME;
    bool m_detachWithIME;
    bool m_insertText;
    bool m_deleteBackward;
};

} // namespace ui
} // namespace marmot
