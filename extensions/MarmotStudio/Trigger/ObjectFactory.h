#pragma once
// Makes engine objects from the class names that layout and scene files carry.
// A class registers itself with a static member `Type` built from its name and
// its creation function:
//
//     // MyWidget.h:   static ObjectFactory::TInfo Type;  static MMObject* createInstance();
//     // MyWidget.cpp: ObjectFactory::TInfo MyWidget::Type("MyWidget", &MyWidget::createInstance);
//
// The registration runs while static objects are constructed, so the library
// holding the class must be linked whole (marmot_link_whole). Main thread only.

#include <map>
#include <string>

namespace marmot {

class MMObject;

namespace extension {

class ObjectFactory {
public:
    // Returns a new autoreleased object, or null when it cannot be made.
    typedef MMObject* (*Instance)();

    // A class name with its creation function.
    struct TInfo {
        // An empty record: no name, no creation function; registers nothing.
        TInfo();
        // Stores both and registers the record with the factory at once.
        TInfo(const std::string& type, Instance ins);
        TInfo(const TInfo& t);
        TInfo& operator=(const TInfo& t);
        ~TInfo();

        std::string _class;
        Instance _fun;
    };

    virtual ~ObjectFactory();

    // Made on the first call (also during start-up registration); never destroyed.
    static ObjectFactory* getInstance();

    // Enters a copy of the record under its name; the first registration of a name wins.
    // A record without a name or without a creation function is ignored.
    void registerType(const TInfo& t);
    // Autoreleased object of the registered class, or null (nothing is entered for an
    // unknown name, so a later registration of it still takes effect).
    MMObject* createObject(std::string name);
    // createObject after the legacy widget renames: "Panel" -> "Layout",
    // "TextArea" -> "Label", "TextButton" -> "Button".
    MMObject* createGUI(std::string name);
    // The class name createGUI makes for a file's class name (the renames above).
    static std::string guiClassName(const std::string& name);

    // The record of a name, or null. Borrowed: valid until that name is unregistered.
    const TInfo* findType(const std::string& name) const;
    // Drops a registration (for tests that stand in for a class and put the original back).
    void unregisterType(const std::string& name);

private:
    ObjectFactory();
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    std::map<std::string, TInfo> m_typeMap;
};

}  // namespace extension
}  // namespace marmot
