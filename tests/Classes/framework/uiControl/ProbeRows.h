/*
 * Gives list tests a row whose dealings with its list can be read back afterwards. Constructing a
 * ProbeRowType writes the layout, registers the loader for that cell type and empties the log.
 * When a row is then loaded, the loader's node factory makes a ProbeRow, and the member and
 * selector names in the layout are resolved against it. From then on, calls into the row append
 * text events to one shared log, so a test can compare their order as well as their content.
 */
#pragma once
// A row class for the list tests and its layout: a 600-wide row laid out
// around its origin (a 60-point sprite, a label, a button bound to onButton
// and one bound to the base's "select"), registered for a cell type whose
// layout the fixture writes. The row logs what the list and its buttons do.

#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/game/GameResourceFixture.h"

namespace uicontrol {

// What the rows of one list did, in order.
struct RowLog {
    std::vector<std::string> events;
    // Raised once per ProbeRow::create(), which tells a newly made row from a reused one: reuse
    // adds events but leaves this count alone.
    int built = 0;
};

inline RowLog& rowLog()
{
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header sees the same log.
    static RowLog log;
    return log;
}

class ProbeRow : public TableCell {
public:
    static ProbeRow* create()
    {
        auto* row = new ProbeRow();
        row->init();
        // The caller gets no reference of its own: a row that nothing retains or adds to a parent
        // goes when the autorelease pool is drained.
        row->autorelease();
        ++rowLog().built;
        return row;
    }
    // Gives up the row's references to the two bound members. m_panel is not released because
    // setParentPanel stores the bare pointer without retaining it.
    ~ProbeRow() override
    {
        MM_SAFE_RELEASE(m_label);
        MM_SAFE_RELEASE(m_menu);
    }
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override
    {
        // The names compared below must match the "member" entries in probeRowLayout. False
        // reports that the row did not take the name.
        if (target != this) return false;
        const std::string n = name;
        if (n == "m_label")
            bindLayoutMember(m_label, node, "m_label");
        else if (n == "m_menu")
            bindLayoutMember(m_menu, node, "m_menu");
        else
            return false;
        return true;
    }
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override
    {
        // Only "onButton" is answered here; the layout's second button, "select", falls through to
        // TableCell.
        if (target == this && std::string(name) == "onButton") return menu_selector(ProbeRow::onButton);
        return TableCell::onResolveCCBCCMenuItemSelector(target, name);
    }
    void setData(marmot::MMObject* data) override
    {
        auto* value = dynamic_cast<marmot::MMInteger*>(data);
        // Null or an object that is not an MMInteger gives -1, the same value a row has before its
        // first data. With 7 at index 2 the log gets "data 2=7".
        m_value = value ? value->getValue() : -1;
        if (m_label) m_label->setString(std::to_string(m_value).c_str());
        note("data " + std::to_string(getIndex()) + "=" + std::to_string(m_value));
    }
    void setMenuTouchPriority(int priority) override
    {
        // Asked after the list (which does not swallow), so a drag that
        // begins on the button still scrolls the list.
        if (m_menu) m_menu->setTouchPriority(priority + 1);
        // Logs the priority as received, not the menu's: for -5 the menu is set to -4 and the log
        // reads "priority -5".
        note("priority " + std::to_string(priority));
    }
    void setParentPanel(MMPanel* panel) override
    {
        m_panel = panel;
        note("panel");
    }
    void onClicked() override { note("clicked " + std::to_string(m_value)); }
    void onButton(marmot::MMObject*)
    {
        // While the condition holds, the press is logged as "ignored" and the panel is not called,
        // so a test can tell a blocked press from one that never arrived.
        if (isConditionTrue()) {
            note("ignored " + std::to_string(m_value));
            return;
        }
        note("button " + std::to_string(m_value));
        if (m_panel) m_panel->callbackFromSubUI(2, nullptr);
    }

    int value() const { return m_value; }
    MMPanel* panel() const { return m_panel; }
    marmot::MMMenu* menu() const { return m_menu; }

private:
    void note(const std::string& event) { rowLog().events.push_back(event); }

    marmot::MMLabelTTF* m_label = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    MMPanel* m_panel = nullptr;
    int m_value = -1;
};

class ProbeRowLoader : public marmot::extension::MMLayerLoader {
public:
    static ProbeRowLoader* loader()
    {
        auto* l = new ProbeRowLoader();
        l->autorelease();
        return l;
    }

protected:
    // Makes the node for the layout's root a ProbeRow, which is what lets the member and selector
    // names resolve against the row's own code.
    marmot::MMNode* createCCNode(marmot::MMNode*, marmot::extension::MMBReader*) override { return ProbeRow::create(); }
};

// The probe row's layout, with the root class the layout of `type` names.
inline std::string probeRowLayout(const std::string& rootClass)
{
    // The raw string is split in two to insert rootClass, which goes in unescaped and so must not
    // contain quotes or backslashes.
    return R"({"version": 5, "root": {"class": ")" + rootClass + R"(",
      "properties": [{"name": "contentSize", "type": "Size", "value": [600, 60, 0]}],
      "children": [
        {"class": "MMSprite", "properties": [
           {"name": "position", "type": "Position", "value": [-250, 0, 0]},
           {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
           {"name": "displayFrame", "type": "SpriteFrame", "value": ["image/ui/common/commonUI.plist", "bt_999.png"]}]},
        {"class": "MMLabelTTF", "member": {"target": "root", "name": "m_label"}, "properties": [
           {"name": "position", "type": "Position", "value": [-100, -10, 0]},
           {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
           {"name": "fontName", "type": "FontTTF", "value": "Helvetica"},
           {"name": "fontSize", "type": "FloatScale", "value": [20, 0]},
           {"name": "string", "type": "Text", "value": "0"}]},
        {"class": "MMMenu", "member": {"target": "root", "name": "m_menu"}, "properties": [
           {"name": "position", "type": "Position", "value": [0, 0, 0]},
           {"name": "contentSize", "type": "Size", "value": [0, 0, 0]}],
         "children": [
           {"class": "MMMenuItemImage", "properties": [
              {"name": "position", "type": "Position", "value": [200, 0, 0]},
              {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
              {"name": "tag", "type": "Integer", "value": 1},
              {"name": "normalSpriteFrame", "type": "SpriteFrame", "value": ["image/ui/common/commonUI.plist", "bt_999.png"]},
              {"name": "block", "type": "Block", "value": ["onButton", 1]}]},
           {"class": "MMMenuItemImage", "properties": [
              {"name": "position", "type": "Position", "value": [100, 0, 0]},
              {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
              {"name": "tag", "type": "Integer", "value": 2},
              {"name": "normalSpriteFrame", "type": "SpriteFrame", "value": ["image/ui/common/commonUI.plist", "bt_999.png"]},
              {"name": "block", "type": "Block", "value": ["select", 1]}]}]}]}})";
}

// Writes the probe layout under the layout name of `type` and registers the
// probe row for it; unregisters on destruction.
class ProbeRowType {
public:
    // Keep the object alive for as long as lists may build rows of this type, since its destructor
    // removes the loader. The resource fixture is used only during construction.
    ProbeRowType(const marmot::test::ResourceFixture& files, int type) : m_type(type)
    {
        // The same name serves as the file name and as the root class inside the layout.
        const std::string layout = MMTableViewLayer::layoutOf(type);
        files.writeResource("mmb/" + layout + ".mmbi", marmot::test::compileLayout(probeRowLayout(layout)));
        MMTableViewLayer::registerRowLoader(type, [] { return ProbeRowLoader::loader(); });
        // Clears the events and the built count for every type, so creating a second ProbeRowType
        // in mid-test also drops what rows of the first have logged.
        rowLog() = RowLog();
    }
    ~ProbeRowType() { MMTableViewLayer::unregisterRowLoader(m_type); }

private:
    int m_type;
};

}  // namespace uicontrol
