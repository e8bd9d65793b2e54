/*
 * Builds a widget tree from a parsed legacy JSON document by recursion over its nested
 * dictionaries. For each dictionary a table maps the class name to a factory and a setter, the
 * widget is made and set from its options, and then its children are built the same way and
 * attached. The kind-specific setters first apply the common size and placement, then their own
 * textures, text or ranges, and the colour properties last. Texture names are resolved through one
 * helper against the folder held by the reader, which also holds the nesting depth shared by the
 * whole recursion.
 */
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader0250.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/CheckBox.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelBMFont.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LoadingBar.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Slider.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/TextField.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Reader/WidgetFileInput.h"
#include "marmot/MMDirector.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// A pointer to a virtual member function still dispatches on the object's dynamic type, so a
// setter overridden in a derived reader is the one that runs, although the table names this class.
typedef void (WidgetPropertiesReader0250::*Setter)(ui::Widget*, const rapidjson::Value&);

// The legacy class names, in the order they are tested, with the widget and setter of each.
struct LegacyClass {
    // Compared with strcmp, so case counts and a partial match is none: "Label" does not match
    // "LabelAtlas", and the order of the rows does not change which one is found.
    const char* name;
    // May give null, in which case the setter is skipped and the widget is dropped along with its
    // subtree.
    ui::Widget* (*create)();
    // Must suit the type that `create` makes. The setters downcast with an unchecked static_cast,
    // so a row pairing a widget with the setter of an unrelated kind would be undefined behaviour.
    Setter setter;
};

// Gives the create functions of all widget types one common signature, so that their addresses fit
// in the table; T::create() itself returns the concrete type.
template <class T>
ui::Widget* make()
{
    return T::create();
}

// Several names share a row's content: "TextArea" makes a Label, "TextButton" a Button and
// "DragPanel" a ScrollView, each with the same setter as the plain name. "Panel" makes a Layout. A
// new class name needs one row here and a setter of the Setter signature.
const LegacyClass kLegacyClasses[] = {
    {"Button", &make<ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"CheckBox", &make<ui::CheckBox>, &WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary},
    {"Label", &make<ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"LabelAtlas", &make<ui::LabelAtlas>, &WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary},
    {"LoadingBar", &make<ui::LoadingBar>, &WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary},
    {"ScrollView", &make<ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
    {"TextArea", &make<ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"TextButton", &make<ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"TextField", &make<ui::TextField>, &WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary},
    {"ImageView", &make<ui::ImageView>, &WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary},
    {"Panel", &make<ui::Layout>, &WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary},
    {"Slider", &make<ui::Slider>, &WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary},
    {"LabelBMFont", &make<ui::LabelBMFont>, &WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary},
    {"DragPanel", &make<ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
};

// The same flag must be given to textureName and to this function for a widget, since a bare frame
// name is looked up as a sprite frame and a joined path as a file.
ui::TextureResType textureType(bool merged)
{
    return merged ? ui::kTextureSpriteFrame : ui::kTextureLocalFile;
}

}  // namespace

WidgetPropertiesReader0250::WidgetPropertiesReader0250() {}

WidgetPropertiesReader0250::~WidgetPropertiesReader0250() {}

// The document-level steps are those of the base class; what is particular to this reader lies in
// widgetFromJsonDictionary and the setters it reaches.
ui::Widget* WidgetPropertiesReader0250::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                     const char* fileName)
{
    return createWidgetFromDocument(data, fullPath, fileName);
}

// Makes the widget first, sets its properties, and only then recurses into "children", so a parent
// is fully set before a child is attached. Null means that this node and everything below it is
// left out, while the caller carries on with the siblings.
ui::Widget* WidgetPropertiesReader0250::widgetFromJsonDictionary(const rapidjson::Value& data)
{
    // Raises the shared depth for as long as this call lasts and lowers it on every return path.
    // Three nested widgets under construction thus count three, while siblings do not add up. The
    // limit also bounds the recursion on the call stack.
    DepthScope depth(m_depth);
    if (depth.tooDeep()) return nullptr;
    const char* classname = jsonString(data, "classname");
    const rapidjson::Value& options = jsonObject(data, "options");
    ui::Widget* widget = nullptr;
    // A missing class name matches no row, so it ends in the same drop as an unknown one. The
    // setter is called through `this`, which lets overrides take part.
    for (const LegacyClass& legacy : kLegacyClasses) {
        if (classname && std::strcmp(classname, legacy.name) == 0) {
            widget = legacy.create();
            if (widget) (this->*legacy.setter)(widget, options);
            break;
        }
    }
    if (!widget) {
        logDroppedWidget(classname);
        return nullptr;
    }
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    // The default of 0 makes a node without "children" a leaf.
    const int children = json->getArrayCount_json(data, "children", 0);
    for (int i = 0; i < children; ++i) {
        ui::Widget* child = widgetFromJsonDictionary(json->getDictionaryFromArray_json(data, "children", i));
        // A dropped child is skipped; the others keep the order they have in the file.
        if (child) widget->addChild(child);
    }
    return widget;
}

// The base declares this pure virtual, so it has to be defined for the reader to be instantiable.
// The setter from the table has already applied the properties, which leaves nothing to do here.
void WidgetPropertiesReader0250::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol*, ui::Widget*,
                                                                        const rapidjson::Value&)
{
}

void WidgetPropertiesReader0250::setPropsForAllCustomWidgetFromJsonDictionary(const std::string&, ui::Widget*,
                                                                              const rapidjson::Value&)
{
}

ui::Widget* WidgetPropertiesReader0250::createWidgetFromBinary(MarmotLoader*, stExpMarmotNode*, const char*)
{
    return nullptr;
}

ui::Widget* WidgetPropertiesReader0250::widgetFromBinary(MarmotLoader*, stExpMarmotNode*)
{
    return nullptr;
}

void WidgetPropertiesReader0250::setPropsForAllWidgetFromBinary(WidgetReaderProtocol*, ui::Widget*, MarmotLoader*,
                                                                stExpMarmotNode*)
{
}

// Turns the string under `key` into what the load calls take, and needs m_filePath to hold the
// file's folder beforehand. With folder "ui/" and the name "ok.png", the result is "ui/ok.png"
// unmerged and plain "ok.png" merged. Without a usable name, c_str() gives null rather than an
// empty string.
WidgetPropertiesReader0250::LegacyTexture WidgetPropertiesReader0250::textureName(const rapidjson::Value& options,
                                                                                   const char* key, bool merged)
{
    LegacyTexture texture;
    const char* name = jsonString(options, key);
    if (merged) {
        // Only a missing string counts as unnamed here; an empty one is kept as an empty frame
        // name, unlike the branch below.
        texture.named = name != nullptr;
        if (name) texture.name = name;
    } else if (name && name[0]) {
        // When the join fails, `named` stays false, so whatever is in `name` is ignored by
        // c_str().
        texture.named = joinToFolder(m_filePath, name, "texture", texture.name);
    }
    return texture;
}

// ------------------------------------------------------------------ setters

void WidgetPropertiesReader0250::setPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // Without the key the widget keeps the setting it was created with, whereas the size below is
    // set in either case. Kind-specific setters run after this one and may replace that size.
    if (jsonHas(options, "ignoreSize")) widget->ignoreContentAdaptWithSize(jsonBool(options, "ignoreSize"));
    widget->setSize(MMSize(jsonFloat(options, "width"), jsonFloat(options, "height")));
    setPlacementPropsOfSetters(widget, options);
}

void WidgetPropertiesReader0250::setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options)
{
    // Kept as a virtual step of its own, so one override changes the colour handling of all the
    // setters that end with it.
    setColorPropsOfSetters(widget, options);
}

void WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // Comes first because it sets the size from "width" and "height", which the scale-9 size
    // further down is meant to replace.
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Button* button = static_cast<ui::Button*>(widget);
    const bool scale9 = jsonBool(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const bool merged = jsonBool(options, "useMergedTexture");
    const LegacyTexture normal = textureName(options, "normal", merged);
    const LegacyTexture pressed = textureName(options, "pressed", merged);
    const LegacyTexture disabled = textureName(options, "disabled", merged);
    // One type covers all three names, so a button cannot mix sprite frames with files. The
    // pointers belong to the LegacyTexture locals, which therefore have to outlive this call.
    button->loadTextures(normal.c_str(), pressed.c_str(), disabled.c_str(), textureType(merged));
    if (scale9) {
        button->setCapInsets(jsonCapInsets(options));
        // Both keys are required. With a size of 100 x 40 and a scale-9 size of 200 x 60 the last
        // size set is 200 x 60; with only "scale9Width" present it stays 100 x 40.
        if (jsonHas(options, "scale9Width") && jsonHas(options, "scale9Height")) {
            button->setSize(MMSize(jsonFloat(options, "scale9Width"), jsonFloat(options, "scale9Height")));
        }
    }
    setButtonTitleProps(button, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::CheckBox* checkBox = static_cast<ui::CheckBox*>(widget);
    // One flag decides how all five names are read, and it is passed on as the type of the single
    // load call.
    const bool merged = jsonBool(options, "useMergedTexture");
    const LegacyTexture box = textureName(options, "backGroundBox", merged);
    const LegacyTexture boxSelected = textureName(options, "backGroundBoxSelected", merged);
    const LegacyTexture cross = textureName(options, "frontCross", merged);
    const LegacyTexture boxDisabled = textureName(options, "backGroundBoxDisabled", merged);
    const LegacyTexture crossDisabled = textureName(options, "frontCrossDisabled", merged);
    checkBox->loadTextures(box.c_str(), boxSelected.c_str(), cross.c_str(), boxDisabled.c_str(), crossDisabled.c_str(),
                           textureType(merged));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::ImageView* imageView = static_cast<ui::ImageView*>(widget);
    const bool merged = jsonBool(options, "useMergedTexture");
    const LegacyTexture image = textureName(options, "fileName", merged);
    // A missing key means off. The same value is handed to setImageViewScale9Props after the
    // texture is loaded, so the mode and the scale-9 properties agree.
    const bool scale9 = jsonHas(options, "scale9Enable") && jsonBool(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    imageView->loadTexture(image.c_str(), textureType(merged));
    setImageViewScale9Props(imageView, scale9, options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    // The text properties go between the common and the colour steps, as in the other kinds; no
    // texture is involved.
    setLabelProps(static_cast<ui::Label*>(widget), options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LabelAtlas* labelAtlas = static_cast<ui::LabelAtlas*>(widget);
    const char* charMapFile = jsonString(options, "charMapFile");
    std::string charMap;
    // All five keys must be present and the character map named, otherwise setProperty is not
    // called at all and only the common and colour properties apply. The join stands last because
    // && stops early: it runs only with a non-null, non-empty name.
    if (jsonHas(options, "stringValue") && jsonHas(options, "charMapFile") && jsonHas(options, "itemWidth") &&
        jsonHas(options, "itemHeight") && jsonHas(options, "startCharMap") && charMapFile && charMapFile[0] &&
        joinToFolder(m_filePath, charMapFile, "character map", charMap)) {
        // The cells are written in pixels of the device's content scale.
        const float scale = MMDirector::sharedDirector()->getContentScaleFactor();
        // Cell sizes are divided by the content scale and cut to whole numbers: at scale 2, a
        // width of 24 gives 12, and 25 gives 12.5 and so also 12. The quotient passes through
        // finite() first, as converting an infinite or NaN float to int is undefined.
        labelAtlas->setProperty(jsonString(options, "stringValue", ""), charMap.c_str(),
                                truncateToInt(finite(static_cast<float>(jsonInt(options, "itemWidth")) / scale)),
                                truncateToInt(finite(static_cast<float>(jsonInt(options, "itemHeight")) / scale)),
                                jsonString(options, "startCharMap", ""));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget,
                                                                          const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LabelBMFont* label = static_cast<ui::LabelBMFont*>(widget);
    std::string font;
    // A missing "fileName" reaches the join as an empty string, not as null. If the join fails the
    // font is left alone, but the text is still set.
    if (joinToFolder(m_filePath, jsonString(options, "fileName", ""), "font file", font)) label->setFntFile(font.c_str());
    label->setText(jsonString(options, "text"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LoadingBar* loadingBar = static_cast<ui::LoadingBar*>(widget);
    const bool merged = jsonBool(options, "useMergedTexture");
    const LegacyTexture texture = textureName(options, "texture", merged);
    loadingBar->loadTexture(texture.c_str(), textureType(merged));
    const int direction = jsonInt(options, "direction");
    // The check precedes the cast, so a number outside the enum's range leaves the bar's current
    // direction in place.
    if (inRange(direction, ui::kLoadingBarLeft, ui::kLoadingBarRight)) {
        loadingBar->setDirection(static_cast<ui::LoadingBarType>(direction));
    }
    loadingBar->setPercent(jsonInt(options, "percent"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Slider* slider = static_cast<ui::Slider*>(widget);
    const bool scale9 = jsonBool(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    // The bar texture and the scale-9 length depend on this key. The ball and progress textures
    // are loaded regardless, with null for each name that is missing.
    const bool barPresent = jsonHas(options, "barFileName");
    const float length = jsonFloat(options, "length");
    const bool merged = jsonBool(options, "useMergedTexture");
    if (barPresent) {
        const LegacyTexture bar = textureName(options, "barFileName", merged);
        slider->loadBarTexture(bar.c_str(), textureType(merged));
        // Replaces the size from the common step: "length" becomes the width, and the height is
        // the content height read after the bar was loaded. A length of 300 with a content height
        // of 20 gives 300 x 20. Without scale-9 the length has no effect.
        if (scale9) slider->setSize(MMSize(length, slider->getContentSize().height));
    }
    const LegacyTexture normal = textureName(options, "ballNormal", merged);
    const LegacyTexture pressed = textureName(options, "ballPressed", merged);
    const LegacyTexture disabled = textureName(options, "ballDisabled", merged);
    slider->loadSlidBallTextures(normal.c_str(), pressed.c_str(), disabled.c_str(), textureType(merged));
    slider->setPercent(jsonInt(options, "percent"));
    const LegacyTexture progress = textureName(options, "progressBarFileName", merged);
    slider->loadProgressBarTexture(progress.c_str(), textureType(merged));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary(ui::Widget* widget,
                                                                        const rapidjson::Value& options)
{
    setPropsForWidgetFromJsonDictionary(widget, options);
    // Needs a widget that really is a TextField, which the table row ensures, as the cast is not
    // checked.
    setTextFieldProps(static_cast<ui::TextField*>(widget), options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // This setter also serves scroll views, whose own setter calls it first, so a change here
    // reaches "Panel", "ScrollView" and "DragPanel" alike.
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Layout* layout = static_cast<ui::Layout*>(widget);
    // Scroll views keep their own clipping.
    if (!dynamic_cast<ui::ScrollView*>(widget) && !dynamic_cast<ui::ListView*>(widget)) {
        layout->setClippingEnabled(jsonBool(options, "clipAble"));
    }
    const bool scale9 = jsonBool(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    setBackGroundColorProps(layout, options);
    const bool merged = jsonBool(options, "useMergedTexture");
    const LegacyTexture image = textureName(options, "backGroundImage", merged);
    layout->setBackGroundImage(image.c_str(), textureType(merged));
    // Cap insets are read only in scale-9 mode, and are set after both the mode and the image.
    if (scale9) layout->setBackGroundImageCapInsets(jsonCapInsets(options));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary(ui::Widget* widget,
                                                                         const rapidjson::Value& options)
{
    // Applies the common, background and colour properties through the virtual layout setter. The
    // colour step therefore runs twice for a scroll view, from the same options, so an override of
    // it must tolerate being repeated.
    setPropsForLayoutFromJsonDictionary(widget, options);
    setScrollViewProps(static_cast<ui::ScrollView*>(widget), options);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

}  // namespace extension
}  // namespace marmot
