#pragma once
// Loads a widget layout saved by the design tool, as a JSON document or in the
// binary container, into a tree of marmot::ui widgets. The file's "version"
// picks the reader: 250 and above (0.2.5.0) the newer one, which reads both
// forms; below that, or without a version, the legacy one, which reads JSON
// only. While a tree is built, getFilePath is the folder the per-kind readers
// resolve texture names against.
//
// One load at a time: the readers are shared singletons that hold working
// values while a tree is built, so a load asked for during another (from a
// custom widget's callback, say) is refused with a log line. Main thread only.
//
// Loading also installs the render component's "GUIComponent" hook: such a
// component shows its layout in a touch group (MMComRender::setGUIComponentLoader).

#include <map>
#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"
#include "rapidjson/fwd.h"

namespace marmot {

class MMDictionary;

namespace ui {
class Widget;
}

namespace extension {

// A custom widget class's property callback: (class name, the widget, the parsed
// "customProperty" of its options, a null value when it is missing or not JSON).
typedef void (MMObject::*SEL_ParseEvent)(const std::string&, MMObject*, const rapidjson::Value&);
#define parseselector(_SELECTOR) (::marmot::extension::SEL_ParseEvent)(&_SELECTOR)

class GUIReader : public MMObject {
public:
    typedef std::map<std::string, SEL_ParseEvent> ParseCallBackMap;
    typedef std::map<std::string, MMObject*> ParseObjectMap;

    // Made on the first call; never destroyed.
    static GUIReader* shareReader();

    GUIReader();
    ~GUIReader() override;

    // The root widget (autoreleased; the caller retains it) or null: missing or
    // unreadable file ("read json file[%s] error!" for JSON), a root that cannot be
    // made, a binary file below version 250 or without one, a damaged container,
    // or a load already in progress.
    ui::Widget* widgetFromJsonFile(const char* fileName);
    ui::Widget* widgetFromBinaryFile(const char* fileName);

    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; 0 for a text shorter than 7 characters.
    int getVersionInteger(const char* str);

    // Design sizes by the file name as the caller passed it.
    void storeFileDesignSize(const char* fileName, const MMSize& size);
    // The stored size, or (0, 0) for a file not read.
    MMSize getFileDesignSize(const char* fileName) const;

    // Folder of the file being (or last) read, up to and including its last "/".
    const std::string& getFilePath() const { return m_filePath; }
    // Full path of that file: the owner of the resource tree its names must stay in.
    const std::string& getFileFullPath() const { return m_fileFullPath; }
    // True while a tree is being built.
    bool isBuilding() const { return m_building; }

    // Custom widget classes (registered with the object factory under `className`):
    // after the properties of their base kind, the callback is called on `object`
    // (not retained: unregister it before it goes) with the widget's custom options.
    void registerCustomWidget(const std::string& className, MMObject* object, SEL_ParseEvent callBack);
    void unregisterCustomWidget(const std::string& className);
    const ParseObjectMap& getParseObjectMap() const { return m_parseObjectMap; }
    const ParseCallBackMap& getParseCallBackMap() const { return m_parseCallBackMap; }

private:
    // Sets the folder and full path for a file name; returns the full path.
    std::string beginFile(const char* fileName);
    // False (with a log line) when a load is in progress.
    bool mayLoad(const char* fileName);

    std::string m_filePath;
    std::string m_fileFullPath;
    MMDictionary* m_fileDesignSizes;
    ParseCallBackMap m_parseCallBackMap;
    ParseObjectMap m_parseObjectMap;
    bool m_building;
};

}  // namespace extension
}  // namespace marmot
