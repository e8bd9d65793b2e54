#pragma once
// A single-line text field in the scene graph. While not being typed in it
// draws its text (or placeholder) as labels; a tap opens the platform's text
// field and keyboard, and the game view moves up when the keyboard would
// cover the box.
#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "marmot/text_input_node/MMIMEDelegate.h"

#include <string>

namespace marmot {
namespace extension {

class MMEditBoxImpl;
class MMScale9Sprite;

enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters,
};

enum KeyboardReturnType {
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo,
};

class MMEditBox : public MMControlButton, public MMIMEDelegate {
public:
    MMEditBox();
    ~MMEditBox() override;

    // Null when the box cannot be made. The pressed and disabled backgrounds may be null.
    static MMEditBox* create(const MMSize& size, MMScale9Sprite* pNormal9SpriteBg,
                             MMScale9Sprite* pPressed9SpriteBg = nullptr,
                             MMScale9Sprite* pDisabled9SpriteBg = nullptr);
    bool initWithSizeAndBackgroundSprite(const MMSize& size, MMScale9Sprite* pNormal9SpriteBg);

    // Null is ignored.
    void setText(const char* pText);
    // The field's current text; empty without one.
    const char* getText();
    void setPlaceHolder(const char* pText);
    void setFontName(const char* pFontName);
    void setFontSize(int fontSize);
    void setFontColor(const mmColor3B& color);
    void setPlaceholderFontName(const char* pFontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const mmColor3B& color);
    void setInputFlag(EditBoxInputFlag inputFlag);
    void setMaxLength(int maxLength);
    int getMaxLength();
    void setReturnType(KeyboardReturnType returnType);

    void setPosition(const MMPoint& pos) override;
    using MMNode::setPosition;
    void setVisible(bool visible) override;
    void setContentSize(const MMSize& size) override;
    void setAnchorPoint(const MMPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(MMIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(MMIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(MMIMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(MMIMEKeyboardNotificationInfo& info) override;

    // Registered for touch up inside: opens the keyboard.
    void touchDownAction(MMObject* sender, unsigned int controlEvent);

    // The platform half (tests).
    MMEditBoxImpl* getEditBoxImpl() { return m_pEditBoxImpl; }
    float getAdjustHeight() const { return m_fAdjustHeight; }

protected:
    MMEditBoxImpl* m_pEditBoxImpl;
    std::string m_strFontName;
    std::string m_strPlaceholderFontName;
    int m_nFontSize;
    int m_nPlaceholderFontSize;
    float m_fAdjustHeight;
};

} // namespace extension
} // namespace marmot
