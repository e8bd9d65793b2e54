#pragma once
// A component that shows a sprite, a tile map, a particle system, an armature or
// a widget layout as a child of its owner, made from a component record.

#include <string>

#include "rapidjson/fwd.h"

#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/support/component/MMComponent.h"

namespace marmot {

class MMNode;

namespace extension {

struct ComponentRecord;

// Render hook for "GUIComponent" records, installed by the widget file readers: returns
// an autoreleased node (a touch group holding the layout's root widget) for the widget
// layout at fullPath, read in the binary form when `binary`, or null when it cannot be read.
typedef MMNode* (*GUIComponentLoader)(const std::string& fullPath, bool binary);

class MMComRender : public MMComponent {
public:
    MMComRender();
    ~MMComRender() override;

    static MMObject* createInstance();
    // Autoreleased, or null.
    static MMComRender* create();
    static ObjectFactory::TInfo Type;

    // Installs the "GUIComponent" hook and returns the one it replaces. Without a hook such
    // records make nothing and serialize gives false.
    static GUIComponentLoader setGUIComponentLoader(GUIComponentLoader loader);

    // Adds the render node to the owner (when there are both).
    void onEnter() override;
    // Removes the render node from the owner, with cleanup.
    void onExit() override;
    // Reads a ComponentSerializeData*; true when a render node was made.
    bool serialize(void* r) override;

    // Borrowed; retained by the component.
    virtual MMNode* getNode();
    // Retains the node and releases the previous one (null allowed).
    virtual void setNode(MMNode* pNode);

    // Reads a JSON file into the document; true when it parsed.
    bool readJson(const char* pszFileName, rapidjson::Document& doc);

private:
    bool makeArmatureFromJson(const ComponentRecord& record);
    bool makeArmatureFromBinary(const ComponentRecord& record);
    // Registers the export, makes its armature and plays the record's movement.
    bool makeArmature(const ComponentRecord& record, const char* armatureName);

    MMNode* m_pRender;
};

}  // namespace extension
}  // namespace marmot
