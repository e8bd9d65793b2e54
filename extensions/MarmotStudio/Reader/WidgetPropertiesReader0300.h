#pragma once
// The reader of widget layouts from version 0.2.5.0 on, in JSON and in the
// binary container: it loads the file's sprite sheets, records its design
// size, builds the tree widget by widget (made by class name through the
// object factory, set by the per-kind reader of that name or of the widget's
// kind, attached by the parent's kind), applies the custom properties of
// custom widget classes and hands the animation to the UI-action manager.
//
// A widget whose class cannot be made is dropped with its children (a log
// line); a root that cannot be made gives null and nothing after it runs.
//
// It also carries built-in property setters for the newer keys, one per kind,
// which the tree building does not use: they are there for a derived reader
// (or a caller holding one) and call each other through their virtual slots.

#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader.h"

namespace marmot {
namespace ui {
class Widget;
}
namespace extension {

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0300();
    ~WidgetPropertiesReader0300() override;

    ui::Widget* createWidget(const rapidjson::Value& data, const char* fullPath, const char* fileName) override;
    ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& data) override;
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    // Calls the callback GUIReader holds for the class, if any.
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinary(MarmotLoader* loader, stExpMarmotNode* root, const char* fileName) override;
    ui::Widget* widgetFromBinary(MarmotLoader* loader, stExpMarmotNode* node) override;
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, MarmotLoader* loader,
                                        stExpMarmotNode* options) override;

    // Built-in setters (the widget must be of the setter's kind).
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
    virtual void setPropsForPageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForListViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

    // Page views take container children as pages, list views as items, others as children.
    static void attachChild(ui::Widget* parent, ui::Widget* child);
};

}  // namespace extension
}  // namespace marmot
