#pragma once
// The properties every widget kind shares, read from a widget's options in
// either file form, and the base of the per-kind readers: the common JSON keys,
// the colour keys, the binary base pass, the binary key chain that the per-kind
// binary passes run first (most of it through pending values applied by
// endSetBasicProperties), texture names of both forms and the conversions of
// value texts.
//
// Readers are process-wide singletons made on first use and never destroyed;
// the object factory hands out the same instance for the reader's name. The
// pending values belong to the instance: position, colour, opacity and anchor
// are reset for every binary widget, while the size and position percents, the
// width, the height and "adaptScreen" carry over from the previous widget the
// same instance read when the next one lacks those keys. Main thread only, one
// widget at a time.

#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Reader/WidgetFileInput.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReaderProtocol.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class WidgetReader : public MMObject, public WidgetReaderProtocol {
public:
    WidgetReader();

    // The shared instance (borrowed; never released).
    static WidgetReader* getInstance();
    // The factory's creator: getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    // The shared JSON keys (sizes, position, tags, name, touch, scale, rotation,
    // visibility, z-order, layout parameter).
    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    // Opacity, colour, anchor point and flips.
    virtual void setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    // The base pass: every shared key takes effect at once.
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;

    // Back to the pending values of a new reader (tests that must not see what an
    // earlier file left behind).
    void clearPendingValues();

    // Open and close the pending values of one binary widget.
    void beginSetBasicProperties(ui::Widget* widget);
    void endSetBasicProperties(ui::Widget* widget);

    // The texture name of a binary resource node: its first child holds the name, its
    // third the type (read by the caller). Empty for a name shorter than 3 characters,
    // a type other than 0 and 1, or a file name the path rule refuses; a type-0 name
    // follows the layout's folder.
    std::string getResourcePath(MarmotLoader* loader, stExpMarmotNode* resourceNode, int type);
    // Reads the type of a binary resource node (its third child; 0 when it has fewer).
    static int getResourceType(MarmotLoader* loader, stExpMarmotNode* resourceNode);

    // Value texts: leading integer (saturated), true only for the integer 1, leading
    // number (0 for a text that begins with none, or reads as an infinity or NaN).
    static int valueToInt(const std::string& value);
    static bool valueToBool(const std::string& value);
    static float valueToFloat(const std::string& value);

    // "ignoreSize" (when present), "sizeType", "positionType", the size and position percents.
    static void setSizeAndPositionTypesFromJson(ui::Widget* widget, const rapidjson::Value& options);
    // The JSON "layoutParameter" object: "type" 1 a linear parameter ("gravity"), 2 a
    // relative one ("relativeName", "relativeToName", "align"), each with its margin;
    // any other type leaves the widget's parameters as they are.
    static void setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& parameter);

    typedef widgetfile::Texture Texture;
    // The JSON resource object under `key`, against the layout's folder (widgetfile::textureFromJson).
    Texture textureFromJson(const rapidjson::Value& options, const char* key);
    // The binary resource node (see getResourcePath); types other than 0 and 1 make no call.
    Texture textureFromBinary(MarmotLoader* loader, stExpMarmotNode* resourceNode);

protected:
    // The one instance of a reader class, for its getInstance: made on first use, never destroyed.
    template <class T>
    static T* sharedInstance()
    {
        static T* const instance = new T();
        return instance;
    }

    // The common binary key chain of the per-kind passes; false when the key is none of it.
    bool setBasicPropFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* child, const char* key,
                                const char* value);
    // "capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight" into `insets`; false for another key.
    static bool capInsetFromBinary(const char* key, const std::string& value, MMRect& insets);
    // The keys both binary passes apply to the widget at once; false for any other.
    bool setImmediatePropFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* child, const char* key,
                                    const std::string& value);
    void setLayoutParameterFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* node);
    // The layout's folder (GUIReader::getFilePath).
    static const std::string& layoutFolder();

    float m_sizePercentX;
    float m_sizePercentY;
    float m_positionPercentX;
    float m_positionPercentY;
    float m_width;
    float m_height;
    mmColor3B m_color;
    int m_opacity;
    MMPoint m_position;
    bool m_adaptScreen;
    MMPoint m_anchorPoint;
};

}  // namespace extension
}  // namespace marmot
