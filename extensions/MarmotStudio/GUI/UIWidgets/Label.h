#pragma once
// A widget showing system-font text. While it adapts its size the text is one
// line and the widget takes its size; with a fixed size the text box is the
// widget's size and the label is scaled to fill it. Touched (with touch on and
// touch scale change on) it grows by 0.5 on each axis.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "marmot/textures/MMFontDefinition.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {

class MMLabelTTF;

namespace ui {

class Label : public Widget {
public:
    Label();
    ~Label() override;

    // New, initialised (touch off), autoreleased; null when init fails.
    static Label* create();
    // The object factory's creator, registered under "Label".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;

    void setText(const char* text);
    const char* getStringValue();
    int getStringLength();
    void setFontSize(int size);
    int getFontSize() const { return m_fontSize; }
    void setFontName(const char* name);
    const char* getFontName() const { return m_fontName.c_str(); }
    // Overwritten by the next scale update from the size mode.
    void setTextAreaSize(const MMSize& size);
    const MMSize& getTextAreaSize();
    void setTextHorizontalAlignment(MMTextAlignment alignment);
    MMTextAlignment getTextHorizontalAlignment();
    void setTextVerticalAlignment(MMVerticalTextAlignment alignment);
    MMVerticalTextAlignment getTextVerticalAlignment();
    void setTouchScaleChangeEnabled(bool enabled) { m_touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return m_touchScaleChangeEnabled; }

    void setAnchorPoint(const MMPoint& pt) override;
    // The renderer's content size.
    const MMSize& getContentSize() const override;
    MMNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void labelScaleChangedWithSize();

    bool m_touchScaleChangeEnabled;
    float m_normalScaleValueX;
    float m_normalScaleValueY;
    std::string m_fontName;
    int m_fontSize;
    float m_onSelectedScaleOffset;
    MMLabelTTF* m_labelRenderer;
};

} // namespace ui
} // namespace marmot
