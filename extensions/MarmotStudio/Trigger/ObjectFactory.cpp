/*
 * Keeps the process-wide table from class names to creation functions. Static TInfo records enter
 * themselves through registerType while static objects are constructed; later createObject looks a
 * name up and calls the stored function, and createGUI does the same after translating legacy
 * widget names. All of it shares m_typeMap, which holds copies, so an entry does not depend on the
 * record it came from.
 */
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

ObjectFactory::TInfo::TInfo() : _fun(nullptr) {}

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins)
{
    ObjectFactory::getInstance()->registerType(*this);
}

// Copying does not register: registerType itself copies the record into the map, so registering
// here would call back into it.
ObjectFactory::TInfo::TInfo(const TInfo& t) : _class(t._class), _fun(t._fun) {}

ObjectFactory::TInfo& ObjectFactory::TInfo::operator=(const TInfo& t)
{
    _class = t._class;
    _fun = t._fun;
    return *this;
}

ObjectFactory::TInfo::~TInfo()
{
    _class.clear();
    _fun = nullptr;
}

ObjectFactory::ObjectFactory() {}

ObjectFactory::~ObjectFactory() {}

ObjectFactory* ObjectFactory::getInstance()
{
    // Reached from static constructors in any order: made on first use, never torn
    // down, so registrations stay valid while other statics are destroyed.
    static ObjectFactory* s_instance = new ObjectFactory();
    return s_instance;
}

void ObjectFactory::registerType(const TInfo& t)
{
    if (t._class.empty() || t._fun == nullptr) return;
    // emplace leaves an existing entry untouched, so replacing a class takes unregisterType first,
    // then a new registration.
    m_typeMap.emplace(t._class, t);
}

MMObject* ObjectFactory::createObject(std::string name)
{
    auto it = m_typeMap.find(name);
    if (it == m_typeMap.end() || it->second._fun == nullptr) return nullptr;
    return it->second._fun();
}

std::string ObjectFactory::guiClassName(const std::string& name)
{
    if (name == "Panel") return "Layout";
    if (name == "TextArea") return "Label";
    if (name == "TextButton") return "Button";
    return name;
}

MMObject* ObjectFactory::createGUI(std::string name)
{
    return createObject(guiClassName(name));
}

const ObjectFactory::TInfo* ObjectFactory::findType(const std::string& name) const
{
    auto it = m_typeMap.find(name);
    return it == m_typeMap.end() ? nullptr : &it->second;
}

void ObjectFactory::unregisterType(const std::string& name)
{
    m_typeMap.erase(name);
}

}  // namespace extension
}  // namespace marmot
