#pragma once
// A widget showing text in a bitmap font. Text given before the font file is
// kept and shown once the font file is set.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {

class MMLabelBMFont;

namespace ui {

class LabelBMFont : public Widget {
public:
    LabelBMFont();
    ~LabelBMFont() override;

    // New, initialised, autoreleased; null when init fails.
    static LabelBMFont* create();
    // The object factory's creator, registered under "LabelBMFont".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;

    // Null or empty names are ignored.
    void setFntFile(const char* fileName);
    // Null is ignored.
    void setText(const char* value);
    const char* getStringValue() const { return m_stringValue.c_str(); }
    // The font file as last set; empty before one is.
    const std::string& getFntFileName() const { return m_fntFileName; }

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
    void labelBMFontScaleChangedWithSize();

    MMLabelBMFont* m_labelBMFontRenderer;
    bool m_fntFileHasInit;
    std::string m_fntFileName;
    std::string m_stringValue;
};

} // namespace ui
} // namespace marmot
