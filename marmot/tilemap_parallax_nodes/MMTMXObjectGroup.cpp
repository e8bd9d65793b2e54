/*
 * Keeps one object group's offset, properties and objects, and looks up entries by name. The group
 * holds one reference to each of its two containers, which the setters swap and the destructor
 * gives back.
 */
#include "marmot/tilemap_parallax_nodes/MMTMXObjectGroup.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"

namespace marmot {

MMTMXObjectGroup::MMTMXObjectGroup()
    : m_tPositionOffset(MMPointZero)
    , m_pProperties(new MMDictionary())
    , m_pObjects(new MMArray())
{
}

MMTMXObjectGroup::~MMTMXObjectGroup()
{
    MM_SAFE_RELEASE(m_pObjects);
    MM_SAFE_RELEASE(m_pProperties);
}

const MMPoint& MMTMXObjectGroup::getPositionOffset() { return m_tPositionOffset; }
void MMTMXObjectGroup::setPositionOffset(const MMPoint& offset) { m_tPositionOffset = offset; }
MMDictionary* MMTMXObjectGroup::getProperties() { return m_pProperties; }

void MMTMXObjectGroup::setProperties(MMDictionary* properties)
{
    // Retained before the old one is released, so passing the dictionary already held cannot
    // destroy it in between.
    MM_SAFE_RETAIN(properties);
    MM_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

MMArray* MMTMXObjectGroup::getObjects() { return m_pObjects; }

void MMTMXObjectGroup::setObjects(MMArray* objects)
{
    MM_SAFE_RETAIN(objects);
    MM_SAFE_RELEASE(m_pObjects);
    m_pObjects = objects;
}

MMString* MMTMXObjectGroup::propertyNamed(const char* propertyName)
{
    // A null dictionary can be set through setProperties(), so lookups test for it.
    if (!propertyName || !m_pProperties) return nullptr;
    // The cast turns a value of another type into null.
    return dynamic_cast<MMString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

MMDictionary* MMTMXObjectGroup::objectNamed(const char* objectName)
{
    if (!objectName || !m_pObjects) return nullptr;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(m_pObjects, obj)
    {
        MMDictionary* dict = dynamic_cast<MMDictionary*>(obj);
        // The left side is a string object, so this compares text and not pointers. Entries that
        // are not dictionaries are skipped.
        if (dict && dict->valueForKey("name")->getString() == objectName) return dict;
    }
    return nullptr;
}

}  // namespace marmot
