#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"
#include "marmot/text_input_node/MMTextFieldTTF.h"

namespace marmot {
class MMLabelTTF;
class MMLayer;
}  // namespace marmot

// The text-input dialog and its delegate: a modal layer over the running
// scene with a title, a message, one single-line field fed by the keyboard
// (SDL text input through the engine's IME dispatcher) and two buttons,
// cancel (index 0) and confirm (index 1). One instance for the process; a
// new dialog replaces the one on screen. Main thread only.
class ChatOC : public marmot::MMObject, public marmot::MMTextFieldDelegate {
public:
    static ChatOC* getInstance();

    // Shows a new dialog; `textCount` limits edits in UTF-16 code units.
    ChatOC* initWithTitle(const std::string& title, const std::string& message, const std::string& btnName0,
                          const std::string& btnName1, const std::string& content, long textCount);
    // 1 hands the text over ("Data_FromUIAlertView"); every index closes.
    void clickedButtonAtIndex(int index);
    // Whether replacing the whole text by `candidate` stays within the limit.
    bool shouldChangeCharacters(const std::string& candidate) const;
    // The length of a UTF-8 text in UTF-16 code units.
    static size_t utf16Length(const std::string& text);

    bool isShowing() const { return m_layer != nullptr; }
    std::string text() const;
    // The dialog's layer and its two buttons while it shows (tests tap them).
    marmot::MMLayer* layer() const { return m_layer; }
    marmot::MMNode* button(int index) const;

    // Tests: closes the dialog and forgets the limit.
    static void resetForTests();

    // Edit checks of the field.
    bool onTextFieldInsertText(marmot::MMTextFieldTTF* sender, const char* text, int nLen) override;
    bool onTextFieldDetachWithIME(marmot::MMTextFieldTTF* sender) override;

    void onCancel(marmot::MMObject* sender);
    void onConfirm(marmot::MMObject* sender);

private:
    ChatOC() = default;
    void close();

    marmot::MMLayer* m_layer = nullptr;  // retained while shown
    marmot::MMTextFieldTTF* m_field = nullptr;
    marmot::MMNode* m_buttons[2] = {nullptr, nullptr};
    bool m_closing = false;
};
