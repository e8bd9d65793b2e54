#pragma once
// A widget showing one image (a file or a sprite frame), as a sprite scaled to
// the widget's size or as a nine-slice sprite stretched to it. By default it
// takes the image's own size.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {
namespace ui {

class ImageView : public Widget {
public:
    ImageView();
    ~ImageView() override;

    // New, initialised, autoreleased; null when init fails.
    static ImageView* create();
    // The object factory's creator, registered under "ImageView".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;

    // Null or empty names are ignored.
    void loadTexture(const char* fileName, TextureResType texType = kTextureLocalFile);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const MMRect& capInsets);
    const MMRect& getCapInsets() const { return m_capInsets; }
    // Refused while nine-slice is on and ignore is true.
    void ignoreContentAdaptWithSize(bool ignore) override;
    void setAnchorPoint(const MMPoint& pt) override;
    // The image's size as loaded.
    const MMSize& getContentSize() const override;
    MMNode* getVirtualRenderer() override;
    std::string getDescription() const override;
    const char* getTextureFile() const { return m_textureFile.c_str(); }
    TextureResType getTextureType() const { return m_imageTexType; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void imageTextureScaleChangedWithSize();

    bool m_scale9Enabled;
    bool m_prevIgnoreSize;
    MMRect m_capInsets;
    MMNode* m_imageRenderer;
    std::string m_textureFile;
    TextureResType m_imageTexType;
    MMSize m_imageTextureSize;
};

} // namespace ui
} // namespace marmot
