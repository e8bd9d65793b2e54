#ifndef CLASSES_UI_GAMELOGIN_SERVICENEWLAYER_H
#define CLASSES_UI_GAMELOGIN_SERVICENEWLAYER_H

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/commonLayer/CommonLayer.h"

class MMTableViewLayer;
class ServerConfig;
namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot

// The server picker of the login screen (layout "ServiceNewLayer"): the
// player's recent servers (at most four, "s1".."s4", the current pick first)
// and every server of the list, two to a row, highest list number first. A
// tap makes a server the current pick, moves it to the front of the recent
// servers and posts "UI_SERVICE_CHECKED". Filled once, when loaded.
class ServiceNewLayer : public CommonLayer {
public:
    static constexpr int kRowHeight = 70;

    static ServiceNewLayer* create();
    ~ServiceNewLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    virtual void setData();
    int showLastestLayer(int count, marmot::MMDictionary* servers);
    void showAllServiceLayer(int count, marmot::MMDictionary* servers);
    void showLastestConfig(marmot::MMNode* slot, ServerConfig* server);
    void callBackBtn(marmot::MMObject* sender);

    // Makes `server` the current pick (recent servers, "s1", the post).
    static void pick(ServerConfig* server);
    // Shows a server in a slot (marker, number, name, state and colours).
    static void showServer(marmot::MMNode* slot, ServerConfig* server);

    marmot::MMNode* getLastestNode() { return m_pLastestNode; }
    marmot::MMNode* getAllNode() { return m_pAllNode; }
    marmot::MMNode* getRecentSlot(int index);
    marmot::MMArray* getRows() { return m_rows; }
    MMTableViewLayer* getTable() { return m_table; }

private:
    ServiceNewLayer() = default;

    marmot::MMNode* m_pLastestNode = nullptr;
    marmot::MMNode* m_pCells[4] = {nullptr, nullptr, nullptr, nullptr};
    marmot::MMNode* m_pAllNode = nullptr;
    marmot::MMArray* m_recentSlots = nullptr;
    marmot::MMArray* m_rows = nullptr;
    MMTableViewLayer* m_table = nullptr;
};

class ServiceNewLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static ServiceNewLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// One row of the picker's server list (layout "ServiceNewCell", cell type
// 42): two server slots.
class ServiceNewCell : public TableCell {
public:
    static ServiceNewCell* create();
    ~ServiceNewCell() override;

    bool init() override;
    void onEnter() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* row) override;
    void setParentPanel(MMPanel* panel) override { m_panel = panel; }
    void showServiceConfig(marmot::MMNode* slot, ServerConfig* server);
    void callBackBtn(marmot::MMObject* sender);

    marmot::MMNode* getSlot(int index) { return index == 0 ? m_pCell0 : m_pCell1; }

private:
    ServiceNewCell() = default;

    marmot::MMNode* m_pCell0 = nullptr;
    marmot::MMNode* m_pCell1 = nullptr;
    marmot::MMArray* m_row = nullptr;  // the layer's rows array owns it
    marmot::MMArray* m_slots = nullptr;
    MMPanel* m_panel = nullptr;
};

class ServiceNewCellLoader : public marmot::extension::MMLayerLoader {
public:
    static ServiceNewCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
