/*
 * Puts the properties common to all widgets onto a widget, and gives the derived readers the
 * pieces they build on. JSON goes through setPropsFromJsonDictionary, with colour, anchor and
 * flips in a separate call made by the derived reader. Binary children are either applied one at a
 * time by setPropsFromBinary, or gathered between beginSetBasicProperties and
 * endSetBasicProperties, with setBasicPropFromBinary called for each child in between. The
 * gathered values are members of a shared instance, so one widget must be finished before the same
 * reader begins another. Image references are turned into a type and a path against the current
 * layout folder.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

#include <cstring>

#include "extensions/MarmotStudio/ActionTimeline/TimelineActionData.h"
#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "extensions/MarmotStudio/Json/MarmotValueText.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "extensions/MarmotStudio/Reader/WidgetFileInput.h"
#include "marmot/MMDirector.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// Linear gravities and relative alignments the parameters name.
const int kLastLinearGravity = ui::kLinearGravityCenterHorizontal;
// These two are the upper bounds of the range checks below, with 0 as the lower one. If either
// enum gains a later value its bound must move too, or that value is dropped.
const int kLastRelativeAlign = ui::kRelativeAlignBelowRight;

}  // namespace

ObjectFactory::TInfo WidgetReader::Type("WidgetReader", &WidgetReader::createInstance);

WidgetReader::WidgetReader()
{
    clearPendingValues();
}

// Zeroes the values gathered from binary keys. The constructor calls it so that no member is read
// before it has a value; beginSetBasicProperties then takes position, opacity and anchor from the
// widget at hand.
void WidgetReader::clearPendingValues()
{
    m_sizePercentX = m_sizePercentY = 0;
    m_positionPercentX = m_positionPercentY = 0;
    m_width = m_height = 0;
    m_color = mmc3(0, 0, 0);
    m_opacity = 0;
    m_position = MMPoint(0, 0);
    m_adaptScreen = false;
    m_anchorPoint = MMPoint(0, 0);
}

WidgetReader* WidgetReader::getInstance()
{
    return sharedInstance<WidgetReader>();
}

MMObject* WidgetReader::createInstance()
{
    return getInstance();
}

// Asks the shared GUI reader on each call, so image paths follow whichever layout folder it holds
// at that moment.
const std::string& WidgetReader::layoutFolder()
{
    return GUIReader::shareReader()->getFilePath();
}

int WidgetReader::valueToInt(const std::string& value)
{
    return marmottext::toInt(value);
}

// Only the number 1 is true; 0, 2 and -1 are all false.
bool WidgetReader::valueToBool(const std::string& value)
{
    return valueToInt(value) == 1;
}

float WidgetReader::valueToFloat(const std::string& value)
{
    return finite(marmottext::toFloat(value));
}

// ---------------------------------------------------------------- JSON

void WidgetReader::setSizeAndPositionTypesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    // Touched only if the key is written, so a widget keeps its own setting otherwise.
    if (jsonHas(options, "ignoreSize")) widget->ignoreContentAdaptWithSize(jsonBool(options, "ignoreSize"));
    const int sizeType = jsonInt(options, "sizeType");
    // An unknown size type is dropped and the widget keeps the one it has; the position type below
    // is treated the same way.
    if (inRange(sizeType, ui::kSizeAbsolute, ui::kSizePercent)) widget->setSizeType(static_cast<ui::SizeType>(sizeType));
    const int positionType = jsonInt(options, "positionType");
    if (inRange(positionType, ui::kPositionAbsolute, ui::kPositionPercent)) {
        widget->setPositionType(static_cast<ui::PositionType>(positionType));
    }
    // The percents are stored whatever the two types are; a missing side is set to its default
    // rather than left alone.
    widget->setSizePercent(MMPoint(jsonFloat(options, "sizePercentX"), jsonFloat(options, "sizePercentY")));
    widget->setPositionPercent(MMPoint(jsonFloat(options, "positionPercentX"), jsonFloat(options, "positionPercentY")));
}

void WidgetReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // Derived readers check the kind before they call this, but the base class has no such check
    // and must stop at null itself.
    if (!widget) return;
    setSizeAndPositionTypesFromJson(widget, options);
    widget->setSize(MMSize(jsonFloat(options, "width"), jsonFloat(options, "height")));
    widget->setTag(jsonInt(options, "tag"));
    // Two keys differ only in the case of one letter: "actiontag" is the widget's own action tag,
    // while "actionTag" goes into the timeline data attached as its user object. They are read
    // separately and neither stands in for the other.
    widget->setActionTag(jsonInt(options, "actiontag"));
    widget->setUserObject(marmotstudio::timeline::TimelineActionData::create(jsonInt(options, "actionTag")));
    widget->setTouchEnabled(jsonBool(options, "touchAble"));
    widget->setName(jsonString(options, "name", "default"));
    widget->setPosition(MMPoint(jsonFloat(options, "x"), jsonFloat(options, "y")));
    widget->setScaleX(jsonFloat(options, "scaleX", 1.0f));
    widget->setScaleY(jsonFloat(options, "scaleY", 1.0f));
    widget->setRotation(jsonFloat(options, "rotation"));
    // Without the key the widget stays as visible or hidden as it was.
    if (jsonHas(options, "visible")) widget->setVisible(jsonBool(options, "visible"));
    widget->setZOrder(jsonInt(options, "ZOrder"));
    if (jsonHas(options, "layoutParameter")) setLayoutParameterFromJson(widget, jsonObject(options, "layoutParameter"));
}

// Makes only the parameter object that "type" asks for, since in JSON the type can be looked up
// first. The binary version cannot know it in advance and works differently.
void WidgetReader::setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& parameter)
{
    ui::LayoutParameter* made = nullptr;
    const int type = jsonInt(parameter, "type");
    if (type == ui::kLayoutParameterLinear) {
        ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
        const int gravity = jsonInt(parameter, "gravity");
        // A gravity out of range leaves the new parameter with the one it was created with.
        if (inRange(gravity, 0, kLastLinearGravity)) linear->setGravity(static_cast<ui::LinearGravity>(gravity));
        made = linear;
    } else if (type == ui::kLayoutParameterRelative) {
        ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
        relative->setRelativeName(jsonString(parameter, "relativeName"));
        relative->setRelativeToWidgetName(jsonString(parameter, "relativeToName"));
        const int align = jsonInt(parameter, "align");
        if (inRange(align, 0, kLastRelativeAlign)) relative->setAlign(static_cast<ui::RelativeAlign>(align));
        made = relative;
    }
    // A type that is neither linear nor relative ends here, and the widget keeps whatever
    // parameter it had.
    if (!made) return;
    // The file's word for the bottom side is "marginDown"; the order here is left, top, right,
    // bottom.
    made->setMargin(ui::Margin(jsonFloat(parameter, "marginLeft"), jsonFloat(parameter, "marginTop"),
                               jsonFloat(parameter, "marginRight"), jsonFloat(parameter, "marginDown")));
    widget->setLayoutParameter(made);
}

// Kept apart from setPropsFromJsonDictionary so that a derived reader can call it last, after its
// images and texts are in place.
void WidgetReader::setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    if (!widget) return;
    widget->setOpacity(lowByte(jsonInt(options, "opacity", 255)));
    // All three channels are needed. A file with only "colorR" leaves the colour unchanged, unlike
    // the binary path, where missing channels count as 255.
    if (jsonHas(options, "colorR") && jsonHas(options, "colorG") && jsonHas(options, "colorB")) {
        widget->setColor(mmc3(lowByte(jsonInt(options, "colorR")), lowByte(jsonInt(options, "colorG")),
                              lowByte(jsonInt(options, "colorB"))));
    }
    // Containers hang from their corner, plain widgets from their centre.
    const float anchor = widget->getWidgetType() == ui::kWidgetTypePlain ? 0.5f : 0.0f;
    widget->setAnchorPoint(MMPoint(jsonFloat(options, "anchorPointX", anchor), jsonFloat(options, "anchorPointY", anchor)));
    widget->setFlipX(jsonBool(options, "flipX"));
    widget->setFlipY(jsonBool(options, "flipY"));
}

// Adds the layout folder, so derived readers name only the key. They test the load flag before
// they use the result.
WidgetReader::Texture WidgetReader::textureFromJson(const rapidjson::Value& options, const char* key)
{
    return widgetfile::textureFromJson(options, key, layoutFolder());
}

// ---------------------------------------------------------------- binary

bool WidgetReader::setImmediatePropFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* child,
                                              const char* key, const std::string& value)
{
    // These keys need no partner value, so they act on the widget at once. The result says whether
    // the key is known, not whether its value was used: a "sizeType" out of range changes nothing
    // but still returns true, and no caller tries it again.
    if (std::strcmp(key, "ignoreSize") == 0) {
        widget->ignoreContentAdaptWithSize(valueToBool(value));
    } else if (std::strcmp(key, "sizeType") == 0) {
        const int type = valueToInt(value);
        if (inRange(type, ui::kSizeAbsolute, ui::kSizePercent)) widget->setSizeType(static_cast<ui::SizeType>(type));
    } else if (std::strcmp(key, "positionType") == 0) {
        const int type = valueToInt(value);
        if (inRange(type, ui::kPositionAbsolute, ui::kPositionPercent)) {
            widget->setPositionType(static_cast<ui::PositionType>(type));
        }
    } else if (std::strcmp(key, "tag") == 0) {
        widget->setTag(valueToInt(value));
    } else if (std::strcmp(key, "actiontag") == 0) {
        widget->setActionTag(valueToInt(value));
    } else if (std::strcmp(key, "touchAble") == 0) {
        widget->setTouchEnabled(valueToBool(value));
    } else if (std::strcmp(key, "name") == 0) {
        // An empty name becomes "default", the name the JSON path gives when the key is missing.
        widget->setName(value.empty() ? "default" : value.c_str());
    } else if (std::strcmp(key, "scaleX") == 0) {
        widget->setScaleX(valueToFloat(value));
    } else if (std::strcmp(key, "scaleY") == 0) {
        widget->setScaleY(valueToFloat(value));
    } else if (std::strcmp(key, "rotation") == 0) {
        widget->setRotation(valueToFloat(value));
    } else if (std::strcmp(key, "visible") == 0) {
        widget->setVisible(valueToBool(value));
    } else if (std::strcmp(key, "ZOrder") == 0) {
        widget->setZOrder(valueToInt(value));
    } else if (std::strcmp(key, "layoutParameter") == 0) {
        // The one key whose value is a node with children of its own, which is why the child is
        // passed in along with its text.
        setLayoutParameterFromBinary(widget, loader, child);
    } else {
        // Not one of these keys: the caller goes on to its own.
        return false;
    }
    return true;
}

// Applies each child as it comes and holds nothing back. Opacity, colour, anchor, flips and
// "adaptScreen" match no branch here; a reader that wants them must use the gathering calls.
void WidgetReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    if (!widget) return;
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const std::string value = children.value(i);
        if (setImmediatePropFromBinary(widget, loader, children.at(i), key, value)) continue;
        // The base pass also applies sizes and places at once, each side into the current value.
        if (std::strcmp(key, "sizePercentX") == 0 || std::strcmp(key, "sizePercentY") == 0) {
            // Reads the pair, changes one side and writes it back, so X and Y may come in either
            // order. The side is told by the last letter: index 11 in "sizePercentX", and index 15
            // in "positionPercentX" below.
            MMPoint percent = widget->getSizePercent();
            (key[11] == 'X' ? percent.x : percent.y) = valueToFloat(value);
            widget->setSizePercent(percent);
        } else if (std::strcmp(key, "positionPercentX") == 0 || std::strcmp(key, "positionPercentY") == 0) {
            MMPoint percent = widget->getPositionPercent();
            (key[15] == 'X' ? percent.x : percent.y) = valueToFloat(value);
            widget->setPositionPercent(percent);
        } else if (std::strcmp(key, "width") == 0) {
            // A width of 120 on a 40 by 30 widget gives 120 by 30; a later "height" then changes
            // only the 30.
            widget->setSize(MMSize(valueToFloat(value), widget->getSize().height));
        } else if (std::strcmp(key, "height") == 0) {
            widget->setSize(MMSize(widget->getSize().width, valueToFloat(value)));
        } else if (std::strcmp(key, "x") == 0) {
            widget->setPosition(MMPoint(valueToFloat(value), widget->getPosition().y));
        } else if (std::strcmp(key, "y") == 0) {
            widget->setPosition(MMPoint(widget->getPosition().x, valueToFloat(value)));
        }
    }
}

void WidgetReader::setLayoutParameterFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* node)
{
    // Both kinds are made up front; the one "type" names is kept, the other goes
    // with the autorelease pool.
    ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
    ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
    ui::Margin margin;
    // No kind matches -1, so a node without a "type" leaves the widget's parameter untouched.
    int type = -1;
    // Walks the children of the parameter node, not those of the widget.
    MarmotChildren children(loader, node);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const std::string value = children.value(i);
        if (std::strcmp(key, "type") == 0) {
            type = valueToInt(value);
        } else if (std::strcmp(key, "gravity") == 0) {
            const int gravity = valueToInt(value);
            // Set without looking at the type, which may be written later; if the parameter turns
            // out to be relative, this one is not used.
            if (inRange(gravity, 0, kLastLinearGravity)) linear->setGravity(static_cast<ui::LinearGravity>(gravity));
        } else if (std::strcmp(key, "relativeName") == 0) {
            relative->setRelativeName(value.c_str());
        } else if (std::strcmp(key, "relativeToName") == 0) {
            relative->setRelativeToWidgetName(value.c_str());
        } else if (std::strcmp(key, "align") == 0) {
            const int align = valueToInt(value);
            if (inRange(align, 0, kLastRelativeAlign)) relative->setAlign(static_cast<ui::RelativeAlign>(align));
        } else if (std::strcmp(key, "marginLeft") == 0) {
            margin.left = valueToFloat(value);
        } else if (std::strcmp(key, "marginTop") == 0) {
            margin.top = valueToFloat(value);
        } else if (std::strcmp(key, "marginRight") == 0) {
            margin.right = valueToFloat(value);
        } else if (std::strcmp(key, "marginDown") == 0) {
            margin.bottom = valueToFloat(value);
        }
    }
    // The margin is complete only after the loop. Both objects get it, and the type then picks
    // one.
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == ui::kLayoutParameterLinear) {
        widget->setLayoutParameter(linear);
    } else if (type == ui::kLayoutParameterRelative) {
        widget->setLayoutParameter(relative);
    }
}

// Starts the gathering with the widget's present position, opacity and anchor, so that keys
// missing from the file leave those as they are. It must run before the first
// setBasicPropFromBinary for the widget.
void WidgetReader::beginSetBasicProperties(ui::Widget* widget)
{
    m_position = widget->getPosition();
    // Colour does not start from the widget but from white, and the widget is made white at once.
    // A file that writes only "colorR" as 128 therefore ends with 128, 255, 255.
    m_color = mmc3(255, 255, 255);
    widget->setColor(m_color);
    m_opacity = widget->getOpacity();
    m_anchorPoint = widget->getAnchorPoint();
}

bool WidgetReader::setBasicPropFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* child,
                                          const char* key, const char* text)
{
    const std::string value = text;
    // Standalone keys are applied right away; those below wait in members, because they come in
    // halves or have to be set in a certain order at the end.
    if (setImmediatePropFromBinary(widget, loader, child, key, value)) return true;
    if (std::strcmp(key, "sizePercentX") == 0) {
        m_sizePercentX = valueToFloat(value);
    } else if (std::strcmp(key, "sizePercentY") == 0) {
        m_sizePercentY = valueToFloat(value);
    } else if (std::strcmp(key, "positionPercentX") == 0) {
        m_positionPercentX = valueToFloat(value);
    } else if (std::strcmp(key, "positionPercentY") == 0) {
        m_positionPercentY = valueToFloat(value);
    } else if (std::strcmp(key, "adaptScreen") == 0) {
        // Only noted here, since "width" and "height" may still follow and would otherwise undo
        // it.
        m_adaptScreen = valueToBool(value);
    } else if (std::strcmp(key, "width") == 0) {
        m_width = valueToFloat(value);
    } else if (std::strcmp(key, "height") == 0) {
        m_height = valueToFloat(value);
    } else if (std::strcmp(key, "x") == 0) {
        m_position.x = valueToFloat(value);
    } else if (std::strcmp(key, "y") == 0) {
        m_position.y = valueToFloat(value);
    } else if (std::strcmp(key, "opacity") == 0) {
        // Kept as a full int until endSetBasicProperties turns it into a byte; the colour channels
        // are turned at once.
        m_opacity = valueToInt(value);
    } else if (std::strcmp(key, "colorR") == 0) {
        m_color.r = lowByte(valueToInt(value));
    } else if (std::strcmp(key, "colorG") == 0) {
        m_color.g = lowByte(valueToInt(value));
    } else if (std::strcmp(key, "colorB") == 0) {
        m_color.b = lowByte(valueToInt(value));
    } else if (std::strcmp(key, "flipX") == 0) {
        // The flips need no partner and no order, so they skip the members and go straight to the
        // widget.
        widget->setFlipX(valueToBool(value));
    } else if (std::strcmp(key, "flipY") == 0) {
        widget->setFlipY(valueToBool(value));
    } else if (std::strcmp(key, "anchorPointX") == 0) {
        m_anchorPoint.x = valueToFloat(value);
    } else if (std::strcmp(key, "anchorPointY") == 0) {
        m_anchorPoint.y = valueToFloat(value);
    } else {
        // Tells the derived reader that the key is its own to handle, or to ignore.
        return false;
    }
    return true;
}

// Writes the gathered values to the widget in one go. Readers call it after their loop and set
// whatever must win over the common values, such as a slider's length, after this.
void WidgetReader::endSetBasicProperties(ui::Widget* widget)
{
    const MMSize window = MMDirector::sharedDirector()->getWinSize();
    widget->setPositionPercent(MMPoint(m_positionPercentX, m_positionPercentY));
    widget->setSizePercent(MMPoint(m_sizePercentX, m_sizePercentY));
    // The window size replaces the width and height from the file, wherever in the file the flag
    // was written.
    if (m_adaptScreen) {
        m_width = window.width;
        m_height = window.height;
    }
    widget->setOpacity(lowByte(m_opacity));
    widget->setColor(m_color);
    // Both sides go in together, so no half-updated size is ever set on the way.
    widget->setSize(MMSize(m_width, m_height));
    widget->setAnchorPoint(m_anchorPoint);
    widget->setPosition(m_position);
}

// Collects one side of the cap insets into the caller's rectangle, which the caller applies when
// the loop is over. Sides not written keep what the caller started with.
bool WidgetReader::capInsetFromBinary(const char* key, const std::string& value, MMRect& insets)
{
    if (std::strcmp(key, "capInsetsX") == 0) {
        insets.origin.x = valueToFloat(value);
    } else if (std::strcmp(key, "capInsetsY") == 0) {
        insets.origin.y = valueToFloat(value);
    } else if (std::strcmp(key, "capInsetsWidth") == 0) {
        insets.size.width = valueToFloat(value);
    } else if (std::strcmp(key, "capInsetsHeight") == 0) {
        insets.size.height = valueToFloat(value);
    } else {
        // Leaves the rectangle as it was, so a caller may pass any leftover key.
        return false;
    }
    return true;
}

int WidgetReader::getResourceType(MarmotLoader* loader, stExpMarmotNode* resourceNode)
{
    MarmotChildren children(loader, resourceNode);
    // The type is the third child. A node with fewer than three children counts as a local file.
    return children.count() >= 3 ? valueToInt(children.value(2)) : ui::kTextureLocalFile;
}

// Takes the path from the node's first child and treats it according to the type, which the caller
// has read beforehand with getResourceType.
std::string WidgetReader::getResourcePath(MarmotLoader* loader, stExpMarmotNode* resourceNode, int type)
{
    MarmotChildren children(loader, resourceNode);
    if (children.count() < 1) return std::string();
    const char* written = children.value(0);
    // Fewer than three characters count as no path: "ab" gives an empty string, while "a.b" goes
    // on.
    if (std::strlen(written) < 3) return std::string();
    if (type == ui::kTextureLocalFile) {
        std::string path;
        // A local file is written relative to the layout, so the folder is joined on; path starts
        // empty and is filled by the call.
        joinToFolder(layoutFolder(), written, "texture", path);
        return path;
    }
    // A sprite frame goes by its name, which is returned as written with no folder in front.
    if (type == ui::kTextureSpriteFrame) return written;
    return std::string();
}

// Pairs the type with the path for the derived readers' image keys.
WidgetReader::Texture WidgetReader::textureFromBinary(MarmotLoader* loader, stExpMarmotNode* resourceNode)
{
    Texture texture;
    const int type = getResourceType(loader, resourceNode);
    // Any other type returns the texture as constructed, without setting the load flag.
    if (type != ui::kTextureLocalFile && type != ui::kTextureSpriteFrame) return texture;
    // Load says that the type is known, not that a path was found: with a first child such as "ab"
    // it is true and the name is empty.
    texture.load = true;
    texture.named = true;
    texture.type = static_cast<ui::TextureResType>(type);
    texture.name = getResourcePath(loader, resourceNode, type);
    return texture;
}

}  // namespace extension
}  // namespace marmot
