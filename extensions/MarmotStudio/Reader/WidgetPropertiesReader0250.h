#pragma once
// The reader of legacy widget layouts: JSON files before version 0.2.5.0 (or
// without a version). It makes each widget by its class name and sets it with
// its own built-in setters, one per kind; texture names follow the file's
// folder, or name sprite frames when the widget's "useMergedTexture" is set.
// No per-kind reader objects, no custom widgets and no binary form: a binary
// file gives no widget. The setters call each other through their virtual
// slots, so a derived reader may replace any of them.

#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader.h"

namespace marmot {
namespace extension {

class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0250();
    ~WidgetPropertiesReader0250() override;

    ui::Widget* createWidget(const rapidjson::Value& data, const char* fullPath, const char* fileName) override;
    // Class names: "Button", "CheckBox", "Label", "LabelAtlas", "LoadingBar", "ScrollView",
    // "TextArea", "TextButton", "TextField", "ImageView", "Panel", "Slider", "LabelBMFont",
    // "DragPanel"; any other makes no widget (dropped with its children, with a log line).
    ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& data) override;
    // Nothing: the legacy format has no per-kind readers and no custom widgets.
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    // No binary form: null, and nothing is read.
    ui::Widget* createWidgetFromBinary(MarmotLoader* loader, stExpMarmotNode* root, const char* fileName) override;
    ui::Widget* widgetFromBinary(MarmotLoader* loader, stExpMarmotNode* node) override;
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, MarmotLoader* loader,
                                        stExpMarmotNode* options) override;

    virtual void setPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForButtonFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForImageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForSliderFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForTextFieldFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLayoutFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

private:
    // A texture named by the string under `key`: with "useMergedTexture" the bare name
    // as a frame name, else the file's folder followed by a non-empty name (else null).
    struct LegacyTexture {
        bool named = false;
        std::string name;
        const char* c_str() const { return named ? name.c_str() : nullptr; }
    };
    LegacyTexture textureName(const rapidjson::Value& options, const char* key, bool merged);
};

}  // namespace extension
}  // namespace marmot
