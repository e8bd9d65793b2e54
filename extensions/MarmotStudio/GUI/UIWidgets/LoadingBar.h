#pragma once
// A bar showing a percentage: the part of its texture the percentage covers,
// filling from the left or (mirrored) from the right end.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {
namespace ui {

enum LoadingBarType {
    kLoadingBarLeft = 0,
    kLoadingBarRight = 1,
};

class LoadingBar : public Widget {
public:
    LoadingBar();
    ~LoadingBar() override;

    // New, initialised, autoreleased, at 100 percent; null when init fails.
    static LoadingBar* create();
    // The object factory's creator, registered under "LoadingBar".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;

    void setDirection(LoadingBarType direction);
    int getDirection() const { return m_barType; }
    // Null or empty names are ignored.
    void loadTexture(const char* texture, TextureResType texType = kTextureLocalFile);
    // Values outside 0 to 100 are ignored, and so is any value while the bar
    // has no length yet.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    // The image name and type as last loaded, and the cap insets.
    const std::string& getTextureFile() const { return m_textureFile; }
    TextureResType getTextureType() const { return m_renderBarTexType; }
    const MMRect& getCapInsets() const { return m_capInsets; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const MMRect& capInsets);
    // Refused (for true) in nine-slice mode.
    void ignoreContentAdaptWithSize(bool ignore) override;
    // The texture's size as loaded.
    const MMSize& getContentSize() const override;
    MMNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void barRendererScaleChangedWithSize();
    void setScale9Scale();
    void applyDirectionLook();

    int m_barType;
    int m_percent;
    float m_totalLength;
    MMNode* m_barRenderer;
    TextureResType m_renderBarTexType;
    MMSize m_barRendererTextureSize;
    bool m_scale9Enabled;
    bool m_prevIgnoreSize;
    MMRect m_capInsets;
    std::string m_textureFile;
};

} // namespace ui
} // namespace marmot
