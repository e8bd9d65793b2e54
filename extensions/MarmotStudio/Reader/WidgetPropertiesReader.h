#pragma once
// The base of the two file-format readers (the legacy one for JSON files before
// 0.2.5.0, the newer one for both forms from 0.2.5.0 on): the operations that
// build a tree from a file, the class-name mapping through which widgets and
// per-kind readers are made by name, and the steps both readers' built-in
// property setters share. A reader object serves one file and is released
// when the file is done.

#include <string>

#include "marmot/cocoa/MMObject.h"
#include "rapidjson/fwd.h"

namespace marmot {
namespace ui {
class Button;
class ImageView;
class Label;
class Layout;
class ScrollView;
class TextField;
class Widget;
}  // namespace ui

namespace extension {

class MarmotLoader;
struct stExpMarmotNode;
class WidgetReaderProtocol;

class WidgetPropertiesReader : public MMObject {
public:
    // Widgets deeper than this many levels below the root are dropped (with a log line).
    static const int kMaxTreeDepth = 100;

    WidgetPropertiesReader();
    ~WidgetPropertiesReader() override;

    // The root of a JSON document (autoreleased) or null. `fullPath` is the file's folder.
    virtual ui::Widget* createWidget(const rapidjson::Value& data, const char* fullPath, const char* fileName) = 0;
    // One widget with its subtree, or null.
    virtual ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& data) = 0;
    virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                        const rapidjson::Value& options) = 0;
    virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                              const rapidjson::Value& customOptions) = 0;
    virtual ui::Widget* createWidgetFromBinary(MarmotLoader* loader, stExpMarmotNode* root, const char* fileName) = 0;
    virtual ui::Widget* widgetFromBinary(MarmotLoader* loader, stExpMarmotNode* node) = 0;
    virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, MarmotLoader* loader,
                                                stExpMarmotNode* options) = 0;

    // A widget of the file class name (after the legacy renames), autoreleased; null
    // when the factory knows no such class or it is no widget.
    ui::Widget* createGUI(const std::string& classname);
    // "Panel" -> "Layout", "TextArea" -> "Label", "TextButton" -> "Button", others unchanged.
    std::string getGUIClassName(const std::string& name);
    // The shared reader of that name, or null.
    WidgetReaderProtocol* createWidgetReaderProtocol(const std::string& classname);
    // "<class>Reader" for a file class name ("Panel" -> "LayoutReader", "LabelArea" ->
    // "LabelReader", "TextButton" -> "ButtonReader").
    std::string getWidgetReaderClassName(const std::string& classname);
    // The reader of a widget's most specific built-in kind; "WidgetReader" for another
    // widget, "" for null.
    std::string getWidgetReaderClassName(ui::Widget* widget);

    const std::string& getFilePath() const { return m_filePath; }

protected:
    // What both readers' createWidget do: the file's sprite sheets, its design size
    // ("Read design size error!" and the window size when it is missing), the root,
    // the root's size when it has none, and the animation for the UI-action manager.
    ui::Widget* createWidgetFromDocument(const rapidjson::Value& data, const char* fullPath, const char* fileName);
    // A sprite sheet named in the file, relative to the file's folder.
    void addSpriteSheet(const char* name);
    // Logs a widget that cannot be made (its subtree goes with it).
    static void logDroppedWidget(const char* classname);

    // Steps the built-in setters of both readers share.
    // "tag", "actiontag", "touchAble", "name", "x", "y", then "scaleX", "scaleY", "rotation"
    // and "visible" only when present, and "ZOrder".
    void setPlacementPropsOfSetters(ui::Widget* widget, const rapidjson::Value& options);
    // The image view's scale-9 size (only with both keys) and cap insets, when scale-9 is on.
    void setImageViewScale9Props(ui::ImageView* imageView, bool scale9, const rapidjson::Value& options);
    // Opacity (when present), colour (255 per missing channel), anchor, flips.
    void setColorPropsOfSetters(ui::Widget* widget, const rapidjson::Value& options);
    // "text", "textColorR/G/B", "fontSize", "fontName".
    void setButtonTitleProps(ui::Button* button, const rapidjson::Value& options);
    void setLabelProps(ui::Label* label, const rapidjson::Value& options);
    void setTextFieldProps(ui::TextField* textField, const rapidjson::Value& options);
    // The background colours, gradient vector, colour type and opacity (all 0 when missing).
    void setBackGroundColorProps(ui::Layout* layout, const rapidjson::Value& options);
    // "innerWidth", "innerHeight", "direction", "bounceEnable".
    void setScrollViewProps(ui::ScrollView* scrollView, const rapidjson::Value& options);

    // Counts the nesting of the widget being built; false (with a log line) past kMaxTreeDepth.
    class DepthScope {
    public:
        explicit DepthScope(int& depth) : m_depth(depth) { ++m_depth; }
        ~DepthScope() { --m_depth; }
        bool tooDeep() const;

    private:
        int& m_depth;
    };

    std::string m_filePath;
    int m_depth;
};

}  // namespace extension
}  // namespace marmot
