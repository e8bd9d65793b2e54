#pragma once
// The edit box's platform half on Linux: the engine-drawn text field of the
// platform shell (typed text arrives as SDL text input through the input-method
// dispatcher) and the two labels shown while the box is not being edited.
#include "extensions/GUI/MMEditBox/MMEditBoxImpl.h"
#include "extensions/GUI/MMEditBox/MMEditBoxNativeField.h"

#include <memory>
#include <string>

namespace marmot {
class MMLabelTTF;

namespace extension {

class MMEditBoxImplLinux : public MMEditBoxImpl, public MMEditBoxNativeFieldDelegate {
public:
    explicit MMEditBoxImplLinux(MMEditBox* pEditText);
    ~MMEditBoxImplLinux() override;

    bool initWithSize(const MMSize& size) override;
    void setFont(const char* pFontName, int fontSize) override;
    void setFontColor(const mmColor3B& color) override;
    void setPlaceholderFont(const char* pFontName, int fontSize) override;
    void setPlaceholderFontColor(const mmColor3B& color) override;
    void setInputFlag(int inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override;
    void setReturnType(int returnType) override;
    void setText(const char* pText) override;
    const char* getText() override;
    void setPlaceHolder(const char* pText) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const MMPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const MMSize& size) override;
    void setAnchorPoint(const MMPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;

    // The native field's editing has ended: back to the labels.
    void onEndEditing();
    bool isEditState() const { return m_editState; }

    // Seen by tests.
    MMEditBoxNativeField* getNativeField() { return m_field.get(); }
    MMLabelTTF* getLabel() { return m_pLabel; }
    MMLabelTTF* getLabelPlaceHolder() { return m_pLabelPlaceHolder; }

    // The field's owner.
    bool textFieldShouldBeginEditing(MMEditBoxNativeField* field) override;
    bool textFieldShouldEndEditing(MMEditBoxNativeField* field) override;
    bool textFieldShouldReturn(MMEditBoxNativeField* field) override;
    bool shouldChangeCharacters(MMEditBoxNativeField* field, int rangeStart, int rangeLength,
                                const std::string& replacement) override;

private:
    void initInactiveLabels(const MMSize& size);
    void setInactiveText(const char* pText);
    void adjustTextFieldPosition();

    MMLabelTTF* m_pLabel;
    MMLabelTTF* m_pLabelPlaceHolder;
    MMSize m_tContentSize;
    MMPoint m_obPosition;
    MMPoint m_obAnchorPoint;
    std::unique_ptr<MMEditBoxNativeField> m_field;
    bool m_editState;
    int m_nMaxTextLength;
    std::string m_textCopy;
};

} // namespace extension
} // namespace marmot
