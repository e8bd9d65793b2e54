#pragma once
// The platform half of an edit box: the text widget, its keyboard and the
// labels drawn while the box is not being edited.
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {

class MMEditBox;

class MMEditBoxImpl {
public:
    explicit MMEditBoxImpl(MMEditBox* pEditBox) : m_pEditBox(pEditBox) {}
    virtual ~MMEditBoxImpl() = default;

    virtual bool initWithSize(const MMSize& size) = 0;
    virtual void setFont(const char* pFontName, int fontSize) = 0;
    virtual void setFontColor(const mmColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* pFontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const mmColor3B& color) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual void setText(const char* pText) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* pText) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const MMPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const MMSize& size) = 0;
    virtual void setAnchorPoint(const MMPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    MMEditBox* getCCEditBox() { return m_pEditBox; }

protected:
    MMEditBox* m_pEditBox;
};

// The platform's implementation for a new edit box.
MMEditBoxImpl* __createSystemEditBox(MMEditBox* pEditBox);

} // namespace extension
} // namespace marmot
