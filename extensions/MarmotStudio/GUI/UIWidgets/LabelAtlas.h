#pragma once
// A widget showing text from a char-map image laid out as a grid of equal
// cells. It shows nothing until setProperty.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {
namespace ui {

class UICCLabelAtlas;

class LabelAtlas : public Widget {
public:
    LabelAtlas();
    ~LabelAtlas() override;

    // New, initialised, autoreleased; null when init fails.
    static LabelAtlas* create();
    // The object factory's creator, registered under "LabelAtlas".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;

    // The first byte of startCharMap is the character of the image's first
    // cell (0 when it is empty).
    void setProperty(const char* stringValue, const char* charMapFile, int itemWidth, int itemHeight,
                     const char* startCharMap);
    void setStringValue(const char* value);
    const char* getStringValue();
    // The character map, cell size and start characters as last set.
    const std::string& getCharMapFileName() const { return m_charMapFileName; }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    const std::string& getStartCharMap() const { return m_startCharMap; }

    void setAnchorPoint(const MMPoint& pt) override;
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
    void labelAtlasScaleChangedWithSize();

    UICCLabelAtlas* m_laberAtlasRenderer;
    std::string m_stringValue;
    std::string m_charMapFileName;
    int m_itemWidth;
    int m_itemHeight;
    std::string m_startCharMap;
};

} // namespace ui
} // namespace marmot
