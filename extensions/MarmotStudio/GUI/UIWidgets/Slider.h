#pragma once
// A track with a filled part and a ball the player drags: the touch position
// along the track sets a whole percentage (0 to 100) and every began or moved
// touch reports it.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {

class MMSprite;

namespace ui {

enum SliderEventType {
    kSliderPercentChanged = 0,
};

typedef void (MMObject::*SEL_SlidPercentChangedEvent)(MMObject*, SliderEventType);
#define sliderpercentchangedselector(_SELECTOR) (::marmot::ui::SEL_SlidPercentChangedEvent)(&_SELECTOR)

class Slider : public Widget {
public:
    Slider();
    ~Slider() override;

    // New, initialised, touch-enabled, autoreleased; null when init fails.
    static Slider* create();
    // The object factory's creator, registered under "Slider".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;

    // Null or empty names are ignored.
    void loadBarTexture(const char* fileName, TextureResType texType = kTextureLocalFile);
    void loadProgressBarTexture(const char* fileName, TextureResType texType = kTextureLocalFile);
    void loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                              TextureResType texType = kTextureLocalFile);
    void loadSlidBallTextureNormal(const char* normal, TextureResType texType = kTextureLocalFile);
    void loadSlidBallTexturePressed(const char* pressed, TextureResType texType = kTextureLocalFile);
    void loadSlidBallTextureDisabled(const char* disabled, TextureResType texType = kTextureLocalFile);
    void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const MMRect& capInsets);
    void setCapInsetsBarRenderer(const MMRect& capInsets);
    void setCapInsetProgressBarRebderer(const MMRect& capInsets);
    // Refused (for true) in nine-slice mode.
    void ignoreContentAdaptWithSize(bool ignore) override;

    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    // The image names as last loaded.
    const std::string& getBarFileName() const { return m_textureFile; }
    const std::string& getProgressBarFileName() const { return m_progressBarTextureFile; }
    const std::string& getBallNormalFileName() const { return m_slidBallNormalTextureFile; }
    const std::string& getBallPressedFileName() const { return m_slidBallPressedTextureFile; }
    const std::string& getBallDisabledFileName() const { return m_slidBallDisabledTextureFile; }
    TextureResType getBarTextureType() const { return m_barTexType; }
    // The percentage a node-space x stands for, unclamped.
    float getPercentWithBallPos(float px);
    // The target is not retained: clear it (null) before it goes.
    void setSliderEventListener(MMObject* target, SEL_SlidPercentChangedEvent selector);

    bool onTouchBegan(MMTouch* touch, MMEvent* event) override;
    void onTouchMoved(MMTouch* touch, MMEvent* event) override;
    void onTouchEnded(MMTouch* touch, MMEvent* event) override;
    void onTouchCancelled(MMTouch* touch, MMEvent* event) override;
    // The track's content size.
    const MMSize& getContentSize() const override;
    MMNode* getVirtualRenderer() override;
    std::string getDescription() const override;

    // Renderers, for tests; borrowed.
    MMNode* getBarRenderer() const { return m_barRenderer; }
    MMNode* getProgressBarRenderer() const { return m_progressBarRenderer; }
    MMNode* getSlidBallRenderer() const { return m_slidBallRenderer; }
    MMSprite* getSlidBallNormalRenderer() const { return m_slidBallNormalRenderer; }
    MMSprite* getSlidBallPressedRenderer() const { return m_slidBallPressedRenderer; }
    MMSprite* getSlidBallDisabledRenderer() const { return m_slidBallDisabledRenderer; }
    float getBarLength() const { return m_barLength; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void percentChangedEvent();
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();
    // Node-space x of a world point.
    float nodeSpaceX(const MMPoint& worldPoint);

    MMNode* m_barRenderer;
    MMNode* m_progressBarRenderer;
    MMSize m_progressBarTextureSize;
    MMSprite* m_slidBallNormalRenderer;
    MMSprite* m_slidBallPressedRenderer;
    MMSprite* m_slidBallDisabledRenderer;
    MMNode* m_slidBallRenderer;
    float m_barLength;
    int m_percent;
    bool m_scale9Enabled;
    bool m_prevIgnoreSize;
    std::string m_textureFile;
    std::string m_progressBarTextureFile;
    std::string m_slidBallNormalTextureFile;
    std::string m_slidBallPressedTextureFile;
    std::string m_slidBallDisabledTextureFile;
    MMRect m_capInsetsBarRenderer;
    MMRect m_capInsetsProgressBarRenderer;
    MMObject* m_sliderEventListener;
    SEL_SlidPercentChangedEvent m_sliderEventSelector;
    TextureResType m_barTexType;
    TextureResType m_progressBarTexType;
    TextureResType m_ballNTexType;
    TextureResType m_ballPTexType;
    TextureResType m_ballDTexType;
};

} // namespace ui
} // namespace marmot
