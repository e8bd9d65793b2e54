#pragma once
// The objects of one object group of a tile map (named shapes and points with
// their properties), kept as plain data.

#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;
class MMDictionary;
class MMString;

class MMTMXObjectGroup : public MMObject {
public:
    MMTMXObjectGroup();
    ~MMTMXObjectGroup() override;

    virtual const MMPoint& getPositionOffset();
    virtual void setPositionOffset(const MMPoint& offset);
    virtual MMDictionary* getProperties();
    virtual void setProperties(MMDictionary* properties);
    virtual MMArray* getObjects();
    virtual void setObjects(MMArray* objects);

    const char* getGroupName() { return m_sGroupName.c_str(); }
    void setGroupName(const char* name) { m_sGroupName = name ? name : ""; }
    // The group's property of that name, or null.
    MMString* propertyNamed(const char* propertyName);
    // The first object whose "name" is objectName, or null.
    MMDictionary* objectNamed(const char* objectName);

protected:
    MMPoint m_tPositionOffset;
    MMDictionary* m_pProperties;
    MMArray* m_pObjects;
    std::string m_sGroupName;
};

}  // namespace marmot
