#pragma once
// A single-line text input. Touched, it opens the keyboard; typed text reaches
// its editable label through the input method. Once per frame the happenings
// the label recorded become events for the listener, one frame late.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "marmot/textures/MMFontDefinition.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {
namespace ui {

class UICCTextField;

enum TextFieldEventType {
    kTextFieldAttachWithIME = 0,
    kTextFieldDetachWithIME = 1,
    kTextFieldInsertText = 2,
    kTextFieldDeleteBackward = 3,
};

typedef void (MMObject::*SEL_TextFieldEvent)(MMObject*, TextFieldEventType);
#define textfieldeventselector(_SELECTOR) (::marmot::ui::SEL_TextFieldEvent)(&_SELECTOR)

class TextField : public Widget {
public:
    TextField();
    ~TextField() override;

    // New, initialised, touch-enabled, autoreleased; null when init fails.
    static TextField* create();
    // The object factory's creator, registered under "TextField".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;

    // Cut to the limit in whole characters when the limit is on.
    void setText(const char* text);
    // The input text (never the placeholder or the style characters).
    const char* getStringValue();
    void setPlaceHolder(const char* value);
    const char* getPlaceHolder();
    void setFontSize(int size);
    void setFontName(const char* name);
    void setTextAreaSize(const MMSize& size);
    void setTextHorizontalAlignment(MMTextAlignment alignment);
    void setTextVerticalAlignment(MMVerticalTextAlignment alignment);
    void setTouchSize(const MMSize& size);
    MMSize getTouchSize() const { return MMSize(m_touchWidth, m_touchHeight); }
    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled();
    void setMaxLength(int length);
    int getMaxLength();
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled();
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return m_passwordStyleText.c_str(); }
    bool getAttachWithIME();
    void setAttachWithIME(bool attach);
    bool getDetachWithIME();
    void setDetachWithIME(bool detach);
    bool getInsertText();
    void setInsertText(bool insertText);
    bool getDeleteBackward();
    void setDeleteBackward(bool deleteBackward);
    // Closes the keyboard.
    virtual void didNotSelectSelf();
    // The target is not retained: clear it (null) before it goes.
    void setTextFieldEventListener(MMObject* target, SEL_TextFieldEvent selector);

    void update(float dt) override;
    void onEnter() override;
    // The touch area when one is set, else the widget's rectangle.
    bool hitTest(const MMPoint& pt) override;
    bool onTouchBegan(MMTouch* touch, MMEvent* event) override;
    void setAnchorPoint(const MMPoint& pt) override;
    const MMSize& getContentSize() const override;
    MMNode* getVirtualRenderer() override;
    std::string getDescription() const override;
    // Borrowed.
    UICCTextField* getTextFieldRenderer() const { return m_textFieldRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void attachWithIMEEvent();
    void detachWithIMEEvent();
    void insertTextEvent();
    void deleteBackwardEvent();
    void textfieldRendererScaleChangedWithSize();

    UICCTextField* m_textFieldRenderer;
    float m_touchWidth;
    float m_touchHeight;
    bool m_useTouchArea;
    MMObject* m_textFieldEventListener;
    SEL_TextFieldEvent m_textFieldEventSelector;
    std::string m_passwordStyleText;
};

} // namespace ui
} // namespace marmot
