#pragma once
// An editable system-font label: shows a placeholder while its input text is
// empty, receives typed text and delete-backward from the text-input
// dispatcher once attached, and opens and closes the keyboard through the GL
// view. A delegate may veto attaching, detaching, insertions and deletions,
// take over the return key, and replace the drawing.

#include <string>

#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/text_input_node/MMIMEDelegate.h"

namespace marmot {

class MMTextFieldTTF;

class MMTextFieldDelegate {
public:
    virtual ~MMTextFieldDelegate() = default;

    // True refuses attaching.
    virtual bool onTextFieldAttachWithIME(MMTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    // True refuses detaching.
    virtual bool onTextFieldDetachWithIME(MMTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    // True refuses the insertion (for "\n": keeps the keyboard open).
    virtual bool onTextFieldInsertText(MMTextFieldTTF* sender, const char* text, int nLen)
    {
        (void)sender;
        (void)text;
        (void)nLen;
        return false;
    }
    // True refuses the deletion.
    virtual bool onTextFieldDeleteBackward(MMTextFieldTTF* sender, const char* delText, int nLen)
    {
        (void)sender;
        (void)delText;
        (void)nLen;
        return false;
    }
    // True when the delegate drew the field itself.
    virtual bool onDraw(MMTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
};

class MMTextFieldTTF : public MMLabelTTF, public MMIMEDelegate {
public:
    MMTextFieldTTF();
    ~MMTextFieldTTF() override;

    static MMTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const MMSize& dimensions,
                                                    MMTextAlignment alignment, const char* fontName, float fontSize);
    static MMTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    bool initWithPlaceHolder(const char* placeholder, const MMSize& dimensions, MMTextAlignment alignment,
                             const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    // The input text (never the placeholder or the bullets).
    void setString(const char* text) override;
    const char* getString() override;

    bool attachWithIME() override;
    bool detachWithIME() override;

    virtual MMTextFieldDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(MMTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    virtual int getCharCount() { return m_nCharCount; }
    virtual const mmColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const mmColor3B& color) { m_ColorSpaceHolder = color; }
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder();
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry();

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override;

    void draw() override;

protected:
    void clearInputAfterLabelInit();

    MMTextFieldDelegate* m_pDelegate;
    int m_nCharCount;
    std::string* m_pInputText;
    std::string* m_pPlaceHolder;
    mmColor3B m_ColorSpaceHolder;
    bool m_bSecureTextEntry;
};

} // namespace marmot
