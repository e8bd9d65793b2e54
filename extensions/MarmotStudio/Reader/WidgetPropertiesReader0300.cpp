/*
 * Builds a tree of ui widgets from a layout held as JSON or in the binary container, and offers
 * per-kind setters for a derived reader. Both tree builders work depth first: make the widget by
 * class name, apply its options, then build each child and attach it. m_depth is shared by the
 * nested calls and bounds the nesting. m_filePath must hold the layout's folder before a built-in
 * setter loads a texture, since texture names are joined to it. The setters first apply the
 * properties common to all widgets, then those of their kind, and expect a widget already of that
 * kind.
 */
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader0300.h"

#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/CheckBox.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelBMFont.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LoadingBar.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Slider.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/TextField.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "extensions/MarmotStudio/Reader/WidgetFileInput.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {


// A custom widget's "customProperty" text as a document; null when missing or not JSON.
void parseCustomProperty(const char* text, rapidjson::Document& document)
{
    // A default-constructed rapidjson document already holds null, so returning here gives the
    // caller the null value without touching it.
    if (!text) return;
    // The iterative flag keeps the parser's nesting on the heap instead of the call stack, so
    // deeply nested text cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text);
    // A failed parse ends in the same null value as missing text, so a custom callback has one
    // "nothing to read" case to handle, not two.
    if (document.HasParseError()) document.SetNull();
}

}  // namespace

WidgetPropertiesReader0300::WidgetPropertiesReader0300() {}

WidgetPropertiesReader0300::~WidgetPropertiesReader0300() {}

void WidgetPropertiesReader0300::attachChild(ui::Widget* parent, ui::Widget* child)
{
    // The runtime type of the parent decides, so a class derived from a page or list view is
    // filled like its base. The special kinds must be tested before the plain addChild, which
    // would accept any parent and bypass their own bookkeeping of pages and items.
    if (ui::PageView* pageView = dynamic_cast<ui::PageView*>(parent)) {
        // A page view ignores anything but a container.
        pageView->addPage(dynamic_cast<ui::Layout*>(child));
    } else if (ui::ListView* listView = dynamic_cast<ui::ListView*>(parent)) {
        // Both tree builders attach children in file order, so the items of the list follow that
        // order too.
        listView->pushBackCustomItem(child);
    } else {
        parent->addChild(child);
    }
}

// ------------------------------------------------------------------ JSON

ui::Widget* WidgetPropertiesReader0300::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                     const char* fileName)
{
    return createWidgetFromDocument(data, fullPath, fileName);
}

// Builds one widget and, by calling itself, everything below it. A child is attached only once its
// own subtree is complete, and the parent already has its options by then. Null means the class
// could not be made or the nesting went too deep; the calling level then skips that branch and
// goes on with the next child.
ui::Widget* WidgetPropertiesReader0300::widgetFromJsonDictionary(const rapidjson::Value& data)
{
    // The check comes before anything is created, so a branch that is cut off for its depth leaves
    // no half-built widget behind.
    DepthScope depth(m_depth);
    if (depth.tooDeep()) return nullptr;
    // The empty default keeps std::string from being built from a null pointer when the key is
    // missing.
    const std::string classname = jsonString(data, "classname", "");
    const rapidjson::Value& options = jsonObject(data, "options");
    // Without a widget there is nothing to attach children to, so the return below happens before
    // "children" is looked at and the whole branch goes.
    ui::Widget* widget = createGUI(classname);
    if (!widget) {
        logDroppedWidget(classname.c_str());
        return nullptr;
    }
    // The lookup has two stages: first a reader named after the class, then one for the kind of
    // the widget actually made. A project class "MyButton" derived from Button, with no reader of
    // its own, would fail the first and be set by the button's reader in the second. Only this
    // second route leads to the custom callback.
    WidgetReaderProtocol* reader = createWidgetReaderProtocol(getWidgetReaderClassName(classname));
    if (reader) {
        setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
    } else {
        // A class without a reader of its own: its kind's reader, then its custom properties.
        reader = createWidgetReaderProtocol(getWidgetReaderClassName(widget));
        // If the kind has no reader either, the widget keeps its defaults and no custom callback
        // is called, but its children are still read.
        if (reader) {
            setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
            rapidjson::Document custom;
            // This runs after the kind's reader, so a callback sees the ordinary options in place
            // and may override them. The children are not attached yet at that point.
            parseCustomProperty(jsonString(options, "customProperty"), custom);
            setPropsForAllCustomWidgetFromJsonDictionary(classname, widget, custom);
        }
    }
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    // A missing "children" counts as 0, which makes a leaf of the widget without a special case.
    const int children = json->getArrayCount_json(data, "children", 0);
    for (int i = 0; i < children; ++i) {
        ui::Widget* child = widgetFromJsonDictionary(json->getDictionaryFromArray_json(data, "children", i));
        if (child) attachChild(widget, child);
    }
    return widget;
}

// Each reader found for a widget in the JSON tree is applied through this one virtual step, so an
// override can act before or after the options of every such widget.
void WidgetPropertiesReader0300::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader,
                                                                        ui::Widget* widget,
                                                                        const rapidjson::Value& options)
{
    reader->setPropsFromJsonDictionary(widget, options);
}

// Serves both the JSON and the binary tree, since custom properties are JSON text in either
// format. customOptions is a null value when the text was missing or could not be parsed, so a
// registered callback must cope with a value that is not an object.
void WidgetPropertiesReader0300::setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType,
                                                                              ui::Widget* widget,
                                                                              const rapidjson::Value& customOptions)
{
    GUIReader* guiReader = GUIReader::shareReader();
    const GUIReader::ParseObjectMap& objects = guiReader->getParseObjectMap();
    const GUIReader::ParseCallBackMap& callBacks = guiReader->getParseCallBackMap();
    auto foundObject = objects.find(classType);
    auto foundCallBack = callBacks.find(classType);
    // Object and callback live in two separate maps under the same class name. An entry in only
    // one of them is not enough to make a call, and the widget then stays as the reader left it.
    if (foundObject == objects.end() || foundCallBack == callBacks.end()) return;
    // Taken out first: the callback may unregister its class.
    MMObject* object = foundObject->second;
    const SEL_ParseEvent callBack = foundCallBack->second;
    if (!object || !callBack) return;
    ::marmot::callSelector(object, callBack, classType, widget, customOptions);
}

// ---------------------------------------------------------------- binary

ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinary(MarmotLoader* loader, stExpMarmotNode* root,
                                                               const char* fileName)
{
    // Stored on the reader because the built-in setters take no path argument; they join texture
    // names to this folder. It has to be set before the members are walked.
    m_filePath = folderOf(MMFileUtils::sharedFileUtils()->fullPathForFilename(fileName, true));

    // Zero stands for "not read yet", so a missing key and a stored zero are treated alike further
    // down.
    float width = 0;
    float height = 0;
    ui::Widget* widget = nullptr;
    // The members are handled in the order they are stored, in one pass. What the tree depends on
    // therefore has to precede "widgetTree" in the file: the sprite sheets and both halves of the
    // design size.
    MarmotChildren members(loader, root);
    for (int i = 0; i < members.count(); ++i) {
        if (members.is(i, "textures")) {
            // The sheets must come before the tree for its widgets to find their frames.
            MarmotChildren sheets(loader, members.at(i));
            for (int k = 0; k < sheets.count(); ++k) addSpriteSheet(sheets.value(k));
        } else if (members.is(i, "designWidth")) {
            width = WidgetReader::valueToFloat(members.value(i));
        } else if (members.is(i, "designHeight")) {
            height = WidgetReader::valueToFloat(members.value(i));
        } else if (members.is(i, "widgetTree")) {
            // Only a design size read before the tree counts.
            const MMSize design = (width <= 0 || height <= 0) ? MMDirector::sharedDirector()->getWinSize()
                                                               : MMSize(width, height);
            // Recorded under the file name before the tree is built. With 960 and 640 read so far,
            // 960 x 640 is stored; with 960 and no height, the test above falls back to the window
            // size for both dimensions instead of mixing the two sources.
            GUIReader::shareReader()->storeFileDesignSize(fileName, design);
            stExpMarmotNode* tree = members.at(i);
            // A tree that is not an object is passed over, which leaves widget null and ends in
            // the log line below.
            if (tree->GetType(loader) == kMarmotObject) {
                widget = widgetFromBinary(loader, tree);
                // Tested after the root's options were applied, so a size given there wins. Only a
                // container still at zero takes the design size; a root of another kind keeps what
                // it has.
                if (widget && widget->getContentSize().equals(MMSizeZero) && dynamic_cast<ui::Layout*>(widget)) {
                    widget->setSize(MMSize(width, height));
                }
            }
        }
    }
    // Several cases meet here: no "widgetTree" at all, one that is not an object, and a root whose
    // class cannot be made. The animation is not loaded for any of them, as it needs a root to act
    // on.
    if (!widget) {
        MMLog("GUIReader: %s has no root widget that can be made", fileName ? fileName : "");
        return nullptr;
    }
    // A second pass, because "animation" may be stored ahead of "widgetTree" while the action
    // manager needs the finished root. The first such member is used and later ones are ignored.
    for (int i = 0; i < members.count(); ++i) {
        if (!members.is(i, "animation")) continue;
        ActionManager::shareManager()->initWithBinary(fileName, widget, loader, members.at(i));
        break;
    }
    return widget;
}

// Binary counterpart of widgetFromJsonDictionary. Members can only be met one after another here,
// so the loop first notes where the options and children are and the work on them follows
// afterwards. That way the options are applied before the children whatever order the file stores
// them in.
ui::Widget* WidgetPropertiesReader0300::widgetFromBinary(MarmotLoader* loader, stExpMarmotNode* node)
{
    DepthScope depth(m_depth);
    if (depth.tooDeep()) return nullptr;
    std::string classname;
    ui::Widget* widget = nullptr;
    stExpMarmotNode* childrenNode = nullptr;
    stExpMarmotNode* optionsNode = nullptr;
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count(); ++i) {
        if (members.is(i, "classname")) {
            const char* value = members.value(i);
            // An empty class name never reaches the factory; the widget stays null and is dropped
            // below, logged with an empty name.
            if (value[0]) {
                classname = value;
                widget = createGUI(classname);
            }
        } else if (members.is(i, "children")) {
            childrenNode = members.at(i);
        } else if (members.is(i, "options")) {
            optionsNode = members.at(i);
        }
    }
    if (!widget) {
        logDroppedWidget(classname.c_str());
        return nullptr;
    }
    // Same two stages as for JSON: the class's own reader, else the kind's reader followed by the
    // custom properties. optionsNode is still null here if the widget stores no "options", and it
    // is handed on as it is.
    WidgetReaderProtocol* reader = createWidgetReaderProtocol(getWidgetReaderClassName(classname));
    if (reader) {
        setPropsForAllWidgetFromBinary(reader, widget, loader, optionsNode);
    } else {
        reader = createWidgetReaderProtocol(getWidgetReaderClassName(widget));
        if (reader) {
            setPropsForAllWidgetFromBinary(reader, widget, loader, optionsNode);
            // Stays null unless the key is found, and parseCustomProperty then leaves the document
            // null as well. The first "customProperty" member decides.
            const char* customText = nullptr;
            MarmotChildren options(loader, optionsNode);
            for (int i = 0; i < options.count(); ++i) {
                if (options.is(i, "customProperty")) {
                    customText = options.value(i);
                    break;
                }
            }
            rapidjson::Document custom;
            parseCustomProperty(customText, custom);
            setPropsForAllCustomWidgetFromJsonDictionary(classname, widget, custom);
        }
    }
    // The node type is checked before its elements are walked, so a "children" member of another
    // type leaves the widget without children.
    if (childrenNode && childrenNode->GetType(loader) == kMarmotArray) {
        MarmotChildren children(loader, childrenNode);
        for (int i = 0; i < children.count(); ++i) {
            // An element that is not an object is skipped without ending the loop: of three
            // elements with a string in the middle, the first and third still become children, in
            // that order.
            if (children.at(i)->GetType(loader) != kMarmotObject) continue;
            ui::Widget* child = widgetFromBinary(loader, children.at(i));
            if (child) attachChild(widget, child);
        }
    }
    return widget;
}

// The binary twin of the step that applies a reader to a widget. An override meant for both
// formats has to cover both methods.
void WidgetPropertiesReader0300::setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                                MarmotLoader* loader, stExpMarmotNode* options)
{
    reader->setPropsFromBinary(widget, loader, options);
}

// ---------------------------------------------------------- built-in setters

void WidgetPropertiesReader0300::setPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // The kinds of size and position go in first, so that the placement values that follow land on
    // a widget that already has its types.
    WidgetReader::setSizeAndPositionTypesFromJson(widget, options);
    setPlacementPropsOfSetters(widget, options);
    // Without the key the widget keeps the layout parameter it has, rather than getting one filled
    // with defaults.
    if (jsonHas(options, "layoutParameter")) {
        WidgetReader::setLayoutParameterFromJson(widget, jsonObject(options, "layoutParameter"));
    }
}

// The setters of the single kinds reach the colours through this virtual method, so one override
// changes them all.
void WidgetPropertiesReader0300::setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options)
{
    setColorPropsOfSetters(widget, options);
}

void WidgetPropertiesReader0300::setPropsForButtonFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Button* button = static_cast<ui::Button*>(widget);
    // The flag is set before the textures are loaded, so each image arrives at a button already in
    // the right mode.
    const bool scale9 = jsonBool(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const Texture normal = textureFromJson(options, "normalData", m_filePath);
    // When load is false the button keeps the texture it has for that state. The three states are
    // independent, so a file may give just one of them.
    if (normal.load) button->loadTextureNormal(normal.c_str(), normal.type);
    const Texture pressed = textureFromJson(options, "pressedData", m_filePath);
    if (pressed.load) button->loadTexturePressed(pressed.c_str(), pressed.type);
    const Texture disabled = textureFromJson(options, "disabledData", m_filePath);
    if (disabled.load) button->loadTextureDisabled(disabled.c_str(), disabled.type);
    if (scale9) {
        button->setCapInsets(jsonCapInsets(options));
        // Both keys are needed. With only "scale9Width" at 120, the size set by the common
        // properties stays instead of turning into 120 x 0.
        if (jsonHas(options, "scale9Width") && jsonHas(options, "scale9Height")) {
            button->setSize(MMSize(jsonFloat(options, "scale9Width"), jsonFloat(options, "scale9Height")));
        }
    }
    setButtonTitleProps(button, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::CheckBox* checkBox = static_cast<ui::CheckBox*>(widget);
    // The five images are read one by one; a missing one leaves that part of the check box as it
    // was and does not stop the rest.
    const Texture box = textureFromJson(options, "backGroundBoxData", m_filePath);
    if (box.load) checkBox->loadTextureBackGround(box.c_str(), box.type);
    const Texture boxSelected = textureFromJson(options, "backGroundBoxSelectedData", m_filePath);
    if (boxSelected.load) checkBox->loadTextureBackGroundSelected(boxSelected.c_str(), boxSelected.type);
    const Texture cross = textureFromJson(options, "frontCrossData", m_filePath);
    if (cross.load) checkBox->loadTextureFrontCross(cross.c_str(), cross.type);
    const Texture boxDisabled = textureFromJson(options, "backGroundBoxDisabledData", m_filePath);
    if (boxDisabled.load) checkBox->loadTextureBackGroundDisabled(boxDisabled.c_str(), boxDisabled.type);
    const Texture crossDisabled = textureFromJson(options, "frontCrossDisabledData", m_filePath);
    if (crossDisabled.load) checkBox->loadTextureFrontCrossDisabled(crossDisabled.c_str(), crossDisabled.type);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForImageViewFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::ImageView* imageView = static_cast<ui::ImageView*>(widget);
    const Texture image = textureFromJson(options, "fileNameData", m_filePath);
    if (image.load) imageView->loadTexture(image.c_str(), image.type);
    const bool scale9 = jsonHas(options, "scale9Enable") && jsonBool(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    // Runs after the image is loaded and is told the mode, so the scale-9 handling works on the
    // final picture.
    setImageViewScale9Props(imageView, scale9, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLabelFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    setLabelProps(static_cast<ui::Label*>(widget), options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LabelAtlas* labelAtlas = static_cast<ui::LabelAtlas*>(widget);
    // setProperty takes text, map, cell size and first character in one call, so all five keys
    // must be there or the label is left alone. "charMapFile" is tested for presence only; the
    // path itself comes from "charMapFileData".
    if (jsonHas(options, "stringValue") && jsonHas(options, "charMapFile") && jsonHas(options, "itemWidth") &&
        jsonHas(options, "itemHeight") && jsonHas(options, "startCharMap")) {
        const rapidjson::Value& charMapData = jsonObject(options, "charMapFileData");
        std::string charMap;
        // A missing "path" is the empty text.
        if (jsonInt(charMapData, "resourceType") == ui::kTextureLocalFile &&
            joinToFolder(m_filePath, jsonString(charMapData, "path", ""), "character map", charMap)) {
            labelAtlas->setProperty(jsonString(options, "stringValue", ""), charMap.c_str(), jsonInt(options, "itemWidth"),
                                    jsonInt(options, "itemHeight"), jsonString(options, "startCharMap", ""));
        }
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LabelBMFont* label = static_cast<ui::LabelBMFont*>(widget);
    const rapidjson::Value& fontData = jsonObject(options, "fileNameData");
    std::string font;
    // Only a local file is accepted as a font, and font is used only when the join to the layout
    // folder succeeds. Otherwise the label keeps its present font and still receives the text.
    if (jsonInt(fontData, "resourceType") == ui::kTextureLocalFile &&
        joinToFolder(m_filePath, jsonString(fontData, "path", ""), "font file", font)) {
        label->setFntFile(font.c_str());
    }
    label->setText(jsonString(options, "text"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LoadingBar* loadingBar = static_cast<ui::LoadingBar*>(widget);
    const Texture texture = textureFromJson(options, "textureData", m_filePath);
    if (texture.load) loadingBar->loadTexture(texture.c_str(), texture.type);
    const bool scale9 = jsonBool(options, "scale9Enable");
    loadingBar->setScale9Enabled(scale9);
    if (scale9) {
        // Insets and explicit size matter only to a stretched bar. A plain bar skips both and
        // keeps the size it has from the texture and the common properties.
        loadingBar->setCapInsets(jsonCapInsets(options));
        loadingBar->setSize(MMSize(jsonFloat(options, "width"), jsonFloat(options, "height")));
    }
    const int direction = jsonInt(options, "direction");
    // The number is checked before it is cast to the enum. A value outside the known directions is
    // ignored and the bar keeps its current one.
    if (inRange(direction, ui::kLoadingBarLeft, ui::kLoadingBarRight)) {
        loadingBar->setDirection(static_cast<ui::LoadingBarType>(direction));
    }
    loadingBar->setPercent(jsonInt(options, "percent"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForSliderFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Slider* slider = static_cast<ui::Slider*>(widget);
    const bool scale9 = jsonBool(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    // "barFileName" only tells whether the slider has a bar at all; the image is described by
    // "barFileNameData".
    const bool barPresent = jsonHas(options, "barFileName");
    const float length = jsonFloat(options, "length");
    if (barPresent) {
        const Texture bar = textureFromJson(options, "barFileNameData", m_filePath);
        if (bar.load) slider->loadBarTexture(bar.c_str(), bar.type);
        // Only the width is stretched. The height is read back from the slider after the bar was
        // loaded: length 200 with a content height of 30 gives 200 x 30.
        if (scale9) slider->setSize(MMSize(length, slider->getContentSize().height));
    }
    const Texture normal = textureFromJson(options, "ballNormalData", m_filePath);
    if (normal.load) slider->loadSlidBallTextureNormal(normal.c_str(), normal.type);
    const Texture pressed = textureFromJson(options, "ballPressedData", m_filePath);
    if (pressed.load) slider->loadSlidBallTexturePressed(pressed.c_str(), pressed.type);
    const Texture disabled = textureFromJson(options, "ballDisabledData", m_filePath);
    if (disabled.load) slider->loadSlidBallTextureDisabled(disabled.c_str(), disabled.type);
    slider->setPercent(jsonInt(options, "percent"));
    const Texture progress = textureFromJson(options, "progressBarData", m_filePath);
    if (progress.load) slider->loadProgressBarTexture(progress.c_str(), progress.type);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForTextFieldFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    setTextFieldProps(static_cast<ui::TextField*>(widget), options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForLayoutFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Layout* layout = static_cast<ui::Layout*>(widget);
    // A container that adapts to the screen takes the window size and its stored "width" and
    // "height" are not read. Either branch replaces the size set by the common properties.
    if (jsonBool(options, "adaptScreen")) {
        layout->setSize(MMDirector::sharedDirector()->getWinSize());
    } else {
        layout->setSize(MMSize(jsonFloat(options, "width"), jsonFloat(options, "height")));
    }
    // Scroll and list views are left out, so "clipAble" cannot change the clipping they set up for
    // their scrolled content. A page view does not match either test and follows the key.
    if (!dynamic_cast<ui::ScrollView*>(widget) && !dynamic_cast<ui::ListView*>(widget)) {
        layout->setClippingEnabled(jsonBool(options, "clipAble"));
    }
    const bool scale9 = jsonBool(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    setBackGroundColorProps(layout, options);
    const Texture image = textureFromJson(options, "backGroundImageData", m_filePath);
    if (image.load) layout->setBackGroundImage(image.c_str(), image.type);
    // The insets follow the image they cut up, and are read only if the background is stretched.
    if (scale9) layout->setBackGroundImageCapInsets(jsonCapInsets(options));
    const int layoutType = jsonInt(options, "layoutType");
    // An unknown layout type is ignored here too, so the cast cannot produce a value outside the
    // enum.
    if (inRange(layoutType, ui::kLayoutAbsolute, ui::kLayoutRelative)) {
        layout->setLayoutType(static_cast<ui::LayoutType>(layoutType));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForPageViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    // A page view has no keys of its own here; its pages come from attachChild when the tree is
    // built.
    setPropsForLayoutFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForScrollViewFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options)
{
    setPropsForLayoutFromJsonDictionary(widget, options);
    // The layout setter above has already applied the colours, and they are applied once more
    // after the scroll properties. An override of the colour setter therefore runs twice for a
    // scroll view.
    setScrollViewProps(static_cast<ui::ScrollView*>(widget), options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForListViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    setPropsForLayoutFromJsonDictionary(widget, options);
    ui::ListView* listView = static_cast<ui::ListView*>(widget);
    // The outer size is already in place from the layout setter when the inner container gets its
    // own.
    listView->setInnerContainerSize(MMSize(jsonFloat(options, "innerWidth"), jsonFloat(options, "innerHeight")));
    // Read as a float and cut to a whole number, so a direction written as 1.0 is taken as 1
    // before the range check.
    const int direction = truncateToInt(jsonFloat(options, "direction"));
    if (inRange(direction, ui::kScrollDirNone, ui::kScrollDirBoth)) {
        listView->setDirection(static_cast<ui::SCROLLVIEW_DIR>(direction));
    }
    const int gravity = jsonInt(options, "gravity");
    // An unknown gravity leaves the list's current one, just as with the direction.
    if (inRange(gravity, ui::kListViewGravityLeft, ui::kListViewGravityCenterVertical)) {
        listView->setGravity(static_cast<ui::ListViewGravity>(gravity));
    }
    listView->setItemsMargin(jsonFloat(options, "itemMargin"));
}

}  // namespace extension
}  // namespace marmot
