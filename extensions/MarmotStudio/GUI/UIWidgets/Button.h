#pragma once
// A pressable widget showing one of three images (normal, pressed, disabled),
// each a sprite or a nine-slice sprite, with a system-font title on top. While
// pressed it can zoom: 0.1 is added to the fitted scale on each axis.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {

class MMLabelTTF;

namespace ui {

class Button : public Widget {
public:
    Button();
    ~Button() override;

    // New, initialised, touch-enabled, autoreleased; null when init fails.
    static Button* create();
    // The object factory's creator, registered under "Button".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;

    void loadTextures(const char* normal, const char* selected, const char* disabled,
                      TextureResType texType = kTextureLocalFile);
    // Null or empty names are ignored.
    void loadTextureNormal(const char* normal, TextureResType texType = kTextureLocalFile);
    void loadTexturePressed(const char* selected, TextureResType texType = kTextureLocalFile);
    void loadTextureDisabled(const char* disabled, TextureResType texType = kTextureLocalFile);
    void setCapInsets(const MMRect& capInsets);
    void setCapInsetsNormalRenderer(const MMRect& capInsets);
    void setCapInsetsPressedRenderer(const MMRect& capInsets);
    void setCapInsetsDisabledRenderer(const MMRect& capInsets);
    virtual void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    // The image names and types as last loaded, per state.
    const std::string& getNormalFileName() const { return m_normalFileName; }
    const std::string& getPressedFileName() const { return m_clickedFileName; }
    const std::string& getDisabledFileName() const { return m_disabledFileName; }
    TextureResType getNormalTextureType() const { return m_normalTexType; }
    const MMRect& getCapInsetsNormal() const { return m_capInsetsNormal; }
    // Refused (for true) in nine-slice mode.
    void ignoreContentAdaptWithSize(bool ignore) override;
    void setPressedActionEnabled(bool enabled) { m_pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return m_pressedActionEnabled; }

    void setTitleText(const char* text);
    const char* getTitleText();
    // Given to the title as its displayed colour; the label's own colour stays.
    void setTitleColor(const mmColor3B& color);
    const mmColor3B& getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize();
    void setTitleFontName(const char* fontName);
    const char* getTitleFontName();

    // Also places the title at the button's centre for the current size.
    void setAnchorPoint(const MMPoint& pt) override;
    // The normal image's size as loaded.
    const MMSize& getContentSize() const override;
    // The renderer of the current look; null while no look is set.
    MMNode* getVirtualRenderer() override;
    std::string getDescription() const override;

    // Renderers, for tests and readers; borrowed.
    MMNode* getNormalRenderer() const { return m_buttonNormalRenderer; }
    MMNode* getPressedRenderer() const { return m_buttonClickedRenderer; }
    MMNode* getDisabledRenderer() const { return m_buttonDisableRenderer; }
    MMLabelTTF* getTitleRenderer() const { return m_titleRenderer; }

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

    void normalTextureScaleChangedWithSize();
    void pressedTextureScaleChangedWithSize();
    void disabledTextureScaleChangedWithSize();

    MMNode* m_buttonNormalRenderer;
    MMNode* m_buttonClickedRenderer;
    MMNode* m_buttonDisableRenderer;
    MMLabelTTF* m_titleRenderer;
    std::string m_normalFileName;
    std::string m_clickedFileName;
    std::string m_disabledFileName;
    bool m_prevIgnoreSize;
    bool m_scale9Enabled;
    MMRect m_capInsetsNormal;
    MMRect m_capInsetsPressed;
    MMRect m_capInsetsDisabled;
    TextureResType m_normalTexType;
    TextureResType m_pressedTexType;
    TextureResType m_disabledTexType;
    MMSize m_normalTextureSize;
    MMSize m_pressedTextureSize;
    MMSize m_disabledTextureSize;
    bool m_pressedActionEnabled;
    mmColor3B m_titleColor;
    float m_normalTextureScaleXInSize;
    float m_normalTextureScaleYInSize;
    float m_pressedTextureScaleXInSize;
    float m_pressedTextureScaleYInSize;
    bool m_normalTextureLoaded;
    bool m_pressedTextureLoaded;
    bool m_disabledTextureLoaded;
};

} // namespace ui
} // namespace marmot
