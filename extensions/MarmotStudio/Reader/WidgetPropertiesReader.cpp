/*
 * Carries out the load of one JSON layout and holds the property steps that setters share. A load
 * runs in a fixed order: folder, sprite sheets, design size, widget tree, root size, animations.
 * Widgets and their readers are made by class name through ObjectFactory and checked with
 * dynamic_cast, so an unsuitable name shows up as null. The setter steps each read one options
 * object; a missing key either writes a default or leaves the widget's own value alone, and which
 * of the two applies is decided field by field.
 */
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader.h"

#include <cstdio>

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
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "extensions/MarmotStudio/Reader/WidgetFileInput.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReaderProtocol.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

WidgetPropertiesReader::WidgetPropertiesReader() : m_depth(0) {}

WidgetPropertiesReader::~WidgetPropertiesReader() {}

bool WidgetPropertiesReader::DepthScope::tooDeep() const
{
    // The limit itself is still allowed: a depth equal to kMaxTreeDepth passes and the next one is
    // refused. This only reports; the caller has to drop the widget.
    if (m_depth <= kMaxTreeDepth) return false;
    MMLog("GUIReader: widgets nested deeper than %d levels are dropped", kMaxTreeDepth);
    return true;
}

void WidgetPropertiesReader::logDroppedWidget(const char* classname)
{
    MMLog("GUIReader: widget class \"%s\" cannot be made; it is dropped with its children", classname ? classname : "");
}

ui::Widget* WidgetPropertiesReader::createGUI(const std::string& classname)
{
    // The cast gives null both when the factory makes nothing and when the object it makes is not
    // a widget, so callers must test the result.
    return dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createGUI(classname));
}

std::string WidgetPropertiesReader::getGUIClassName(const std::string& name)
{
    return ObjectFactory::guiClassName(name);
}

WidgetReaderProtocol* WidgetPropertiesReader::createWidgetReaderProtocol(const std::string& classname)
{
    return dynamic_cast<WidgetReaderProtocol*>(ObjectFactory::getInstance()->createObject(classname));
}

// Maps three class names of layout files to the engine's kinds, then appends "Reader": "Panel"
// gives "LayoutReader", "TextButton" gives "ButtonReader" and "Slider" gives "SliderReader". Other
// names pass through unchecked, so the result need not be a name the factory knows.
std::string WidgetPropertiesReader::getWidgetReaderClassName(const std::string& classname)
{
    std::string name = classname;
    if (name == "Panel") {
        name = "Layout";
    } else if (name == "LabelArea") {
        name = "Label";
    } else if (name == "TextButton") {
        name = "Button";
    }
    return name + "Reader";
}

// Chooses by the object's real type rather than by a name, so a custom class derived from
// ui::Button gets "ButtonReader". As derived types match too, a more specific type has to be
// tested before its base. A null widget gives an empty name, and a widget of none of these kinds
// gives "WidgetReader".
std::string WidgetPropertiesReader::getWidgetReaderClassName(ui::Widget* widget)
{
    if (!widget) return std::string();
    if (dynamic_cast<ui::Button*>(widget)) return "ButtonReader";
    if (dynamic_cast<ui::CheckBox*>(widget)) return "CheckBoxReader";
    if (dynamic_cast<ui::ImageView*>(widget)) return "ImageViewReader";
    if (dynamic_cast<ui::LabelAtlas*>(widget)) return "LabelAtlasReader";
    if (dynamic_cast<ui::LabelBMFont*>(widget)) return "LabelBMFontReader";
    if (dynamic_cast<ui::Label*>(widget)) return "LabelReader";
    if (dynamic_cast<ui::LoadingBar*>(widget)) return "LoadingBarReader";
    if (dynamic_cast<ui::Slider*>(widget)) return "SliderReader";
    if (dynamic_cast<ui::TextField*>(widget)) return "TextFieldReader";
    // The most specific container kind first: a list view is also a scroll view, and
    // scroll and page views are layouts.
    if (dynamic_cast<ui::ListView*>(widget)) return "ListViewReader";
    if (dynamic_cast<ui::ScrollView*>(widget)) return "ScrollViewReader";
    if (dynamic_cast<ui::PageView*>(widget)) return "PageViewReader";
    if (dynamic_cast<ui::Layout*>(widget)) return "LayoutReader";
    return "WidgetReader";
}

void WidgetPropertiesReader::addSpriteSheet(const char* name)
{
    std::string path;
    // A refused name costs only that sheet; the load goes on. m_filePath must already hold the
    // layout's folder.
    if (joinToFolder(m_filePath, name, "sprite sheet", path)) {
        MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
    }
}

ui::Widget* WidgetPropertiesReader::createWidgetFromDocument(const rapidjson::Value& data, const char* fullPath,
                                                             const char* fileName)
{
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    // Set before the sheets are read, because addSpriteSheet joins their names to it.
    m_filePath = fullPath ? fullPath : "";
    // The sheets come before the tree, so that their frames are already in the cache when widgets
    // ask for textures by frame name.
    const int sheets = json->getArrayCount_json(data, "textures", 0);
    for (int i = 0; i < sheets; ++i) {
        const char* sheet = json->getStringValueFromArray_json(data, "textures", i, nullptr);
        // A null entry is skipped without a log line, and the remaining sheets are still read.
        if (sheet) addSpriteSheet(sheet);
    }

    const float width = jsonFloat(data, "designWidth");
    const float height = jsonFloat(data, "designHeight");
    // A missing side reads as 0 and lands here. With width 0 and height 640 the window size is
    // stored as the design size, but a root without a size of its own still gets (0, 640) further
    // down. The message does not stop the load.
    if (width <= 0 || height <= 0) {
        std::printf("Read design size error!\n");
        std::fflush(stdout);
        GUIReader::shareReader()->storeFileDesignSize(fileName, MMDirector::sharedDirector()->getWinSize());
    } else {
        GUIReader::shareReader()->storeFileDesignSize(fileName, MMSize(width, height));
    }

    // The design size has been stored by now, so it stays recorded for the file even when no root
    // can be made.
    ui::Widget* root = widgetFromJsonDictionary(jsonObject(data, "widgetTree"));
    if (!root) {
        MMLog("GUIReader: %s has no root widget that can be made", fileName ? fileName : "");
        return nullptr;
    }
    // The file's own values, also when they were refused as the design size above.
    if (root->getContentSize().equals(MMSizeZero)) root->setSize(MMSize(width, height));
    // Comes last because the action manager is handed the finished root along with the "animation"
    // object.
    ActionManager::shareManager()->initWithDictionary(fileName, jsonObject(data, "animation"), root);
    return root;
}

// ------------------------------------------------- shared steps of the setters

void WidgetPropertiesReader::setPlacementPropsOfSetters(ui::Widget* widget, const rapidjson::Value& options)
{
    // Fields read here without a jsonHas test are written even when the key is missing: tag 0,
    // touch off, the name "default", position (0, 0).
    widget->setTag(jsonInt(options, "tag"));
    widget->setActionTag(jsonInt(options, "actiontag"));
    widget->setTouchEnabled(jsonBool(options, "touchAble"));
    widget->setName(jsonString(options, "name", "default"));
    widget->setPosition(MMPoint(jsonFloat(options, "x"), jsonFloat(options, "y")));
    // Scale, rotation and visibility are touched only when present. The getters default to 0 and
    // false, so without these tests a layout that omits them would shrink the widget to nothing or
    // hide it.
    if (jsonHas(options, "scaleX")) widget->setScaleX(jsonFloat(options, "scaleX"));
    if (jsonHas(options, "scaleY")) widget->setScaleY(jsonFloat(options, "scaleY"));
    if (jsonHas(options, "rotation")) widget->setRotation(jsonFloat(options, "rotation"));
    if (jsonHas(options, "visible")) widget->setVisible(jsonBool(options, "visible"));
    widget->setZOrder(jsonInt(options, "ZOrder"));
}

void WidgetPropertiesReader::setImageViewScale9Props(ui::ImageView* imageView, bool scale9,
                                                     const rapidjson::Value& options)
{
    if (!scale9) return;
    // The size is set only when both sides are given, so half a size leaves the image's own. The
    // cap insets are set either way, with 0 for each missing part.
    if (jsonHas(options, "scale9Width") && jsonHas(options, "scale9Height")) {
        imageView->setSize(MMSize(jsonFloat(options, "scale9Width"), jsonFloat(options, "scale9Height")));
    }
    imageView->setCapInsets(jsonCapInsets(options));
}

void WidgetPropertiesReader::setColorPropsOfSetters(ui::Widget* widget, const rapidjson::Value& options)
{
    // lowByte keeps the low 8 bits and does not clamp: 300 becomes 44 and -1 becomes 255. Without
    // the key the widget keeps its opacity.
    if (jsonHas(options, "opacity")) widget->setOpacity(lowByte(jsonInt(options, "opacity")));
    // The colour, unlike the opacity, is always written; each missing component counts as 255, so
    // a widget without colour keys becomes white.
    widget->setColor(mmc3(lowByte(jsonInt(options, "colorR", 255)), lowByte(jsonInt(options, "colorG", 255)),
                          lowByte(jsonInt(options, "colorB", 255))));
    // The fallback anchor depends on the widget's type: (0.5, 0.5) for a plain widget, (0, 0) for
    // the others. Each coordinate falls back on its own, so a file may give just one of them.
    const float anchor = widget->getWidgetType() == ui::kWidgetTypePlain ? 0.5f : 0.0f;
    widget->setAnchorPoint(MMPoint(jsonFloat(options, "anchorPointX", anchor), jsonFloat(options, "anchorPointY", anchor)));
    widget->setFlipX(jsonBool(options, "flipX"));
    widget->setFlipY(jsonBool(options, "flipY"));
}

void WidgetPropertiesReader::setButtonTitleProps(ui::Button* button, const rapidjson::Value& options)
{
    // A missing text leaves the title as it is, while an empty one is still passed on. The title
    // colour below is written in any case, white by default.
    if (const char* text = jsonString(options, "text")) button->setTitleText(text);
    button->setTitleColor(mmc3(lowByte(jsonInt(options, "textColorR", 255)), lowByte(jsonInt(options, "textColorG", 255)),
                               lowByte(jsonInt(options, "textColorB", 255))));
    if (jsonHas(options, "fontSize")) button->setTitleFontSize(static_cast<float>(jsonInt(options, "fontSize")));
    if (const char* font = jsonString(options, "fontName")) button->setTitleFontName(font);
}

void WidgetPropertiesReader::setLabelProps(ui::Label* label, const rapidjson::Value& options)
{
    label->setTouchScaleChangeEnabled(jsonBool(options, "touchScaleEnable"));
    // A label without its text shows the empty text.
    label->setText(jsonString(options, "text", ""));
    if (jsonHas(options, "fontSize")) label->setFontSize(jsonInt(options, "fontSize"));
    if (const char* font = jsonString(options, "fontName")) label->setFontName(font);
    // Width and height count only as a pair; with one of them missing the label keeps its text
    // area.
    if (jsonHas(options, "areaWidth") && jsonHas(options, "areaHeight")) {
        label->setTextAreaSize(MMSize(jsonFloat(options, "areaWidth"), jsonFloat(options, "areaHeight")));
    }
    setAlignmentsFromJson(label, options);
}

void WidgetPropertiesReader::setTextFieldProps(ui::TextField* textField, const rapidjson::Value& options)
{
    if (const char* placeHolder = jsonString(options, "placeHolder")) textField->setPlaceHolder(placeHolder);
    // The text is always written, empty when missing, whereas a missing placeholder, font size or
    // font name leaves the field's own value.
    textField->setText(jsonString(options, "text", ""));
    if (jsonHas(options, "fontSize")) textField->setFontSize(jsonInt(options, "fontSize"));
    if (const char* font = jsonString(options, "fontName")) textField->setFontName(font);
    if (jsonHas(options, "touchSizeWidth") && jsonHas(options, "touchSizeHeight")) {
        textField->setTouchSize(MMSize(jsonFloat(options, "touchSizeWidth"), jsonFloat(options, "touchSizeHeight")));
    }
    // The switch is passed on when it is off too, so a missing key turns the limit off. The length
    // itself is read only when the limit is on, and then defaults to 0.
    const bool maxLengthEnable = jsonBool(options, "maxLengthEnable");
    textField->setMaxLengthEnabled(maxLengthEnable);
    if (maxLengthEnable) textField->setMaxLength(jsonInt(options, "maxLength"));
    const bool passwordEnable = jsonBool(options, "passwordEnable");
    textField->setPasswordEnabled(passwordEnable);
    // A password field without a style text gets an empty one instead of a null pointer.
    if (passwordEnable) textField->setPasswordStyleText(jsonString(options, "passwordStyleText", ""));
}

void WidgetPropertiesReader::setBackGroundColorProps(ui::Layout* layout, const rapidjson::Value& options)
{
    // A missing component counts as 0 here, so a background colour without keys is black, unlike
    // the white default of the widget and title colours.
    auto colour = [&options](const char* r, const char* g, const char* b) {
        return mmc3(lowByte(jsonInt(options, r)), lowByte(jsonInt(options, g)), lowByte(jsonInt(options, b)));
    };
    const mmColor3B solid = colour("bgColorR", "bgColorG", "bgColorB");
    const mmColor3B start = colour("bgStartColorR", "bgStartColorG", "bgStartColorB");
    const mmColor3B end = colour("bgEndColorR", "bgEndColorG", "bgEndColorB");
    layout->setBackGroundColorVector(MMPoint(jsonFloat(options, "vectorX"), jsonFloat(options, "vectorY")));
    const int opacity = jsonInt(options, "bgColorOpacity");
    const int colorType = jsonInt(options, "colorType");
    // A type outside the named range is skipped and the layout keeps the one it has; the colours
    // and the opacity are still applied.
    if (inRange(colorType, ui::kLayoutColorNone, ui::kLayoutColorGradient)) {
        layout->setBackGroundColorType(static_cast<ui::LayoutBackGroundColorType>(colorType));
    }
    // The gradient pair and the single colour are both handed over whatever the type, so the
    // layout has the colours for either.
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    // Without "bgColorOpacity" this writes 0, not the layout's earlier value.
    layout->setBackGroundColorOpacity(lowByte(opacity));
}

void WidgetPropertiesReader::setScrollViewProps(ui::ScrollView* scrollView, const rapidjson::Value& options)
{
    scrollView->setInnerContainerSize(MMSize(jsonFloat(options, "innerWidth"), jsonFloat(options, "innerHeight")));
    // The direction is read as a float, so 1.0 and 1.9 both give 1. A huge value such as 1e20 is
    // clamped to INT_MAX, which the range test then rejects; a direct cast of it to int would be
    // undefined.
    const int direction = truncateToInt(jsonFloat(options, "direction"));
    if (inRange(direction, ui::kScrollDirNone, ui::kScrollDirBoth)) {
        scrollView->setDirection(static_cast<ui::SCROLLVIEW_DIR>(direction));
    }
    // Bouncing is off unless the file turns it on.
    scrollView->setBounceEnabled(jsonBool(options, "bounceEnable"));
}

}  // namespace extension
}  // namespace marmot
