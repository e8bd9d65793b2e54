#pragma once

#include <string>

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class MMTableViewLayer;

// The temple's protector layer (layout "TempleRun_protect"): eight slots,
// slot k opening at temple level 2k+1, drawn from the server's
// "UITempleAssistants" (locked, open and empty, or holding a companion), and
// below them the perfect-match links of the lineup that are still inactive.
// A tap on an open slot opens the team choice over the layer; its choice
// comes back through changeProtectView, which sends "SetAssistant". The
// layer takes every touch at -550 while it is on stage. Main thread only.
class TempleRun_protect : public marmot::MMLayer,
                          public marmot::extension::MMBMemberVariableAssigner,
                          public marmot::extension::MMBSelectorResolver,
                          public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kSlotCount = 8;
    static constexpr int kTouchPriority = -550;
    static constexpr int kMenuPriority = -551;
    // Kinds of showOneIcon.
    enum SlotKind { kLocked = 0, kOpen = 1, kOccupied = 2 };

    TempleRun_protect() = default;
    ~TempleRun_protect() override;
    // Autoreleased; null when init fails.
    static TempleRun_protect* create();
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    bool onAssignCCBCustomProperty(marmot::MMObject* target, const char* name,
                                   marmot::extension::MMBValue* value) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Observer of "UITempleAssistants": the received Msg.
    void setdata(marmot::MMObject* message);
    void onClick(marmot::MMObject* sender);
    void onCloseClick(marmot::MMObject* sender = nullptr);
    // The team choice's answer for the slot tapped last; the template id is not used.
    void changeProtectView(std::string companionId, std::string templateId);
    void showOneIcon(int kind, std::string quality, std::string portraitCode, marmot::MMMenuItemImage* slotButton,
                     marmot::MMNode* slotNode, int slotIndex);
    void runAddIconAction(marmot::MMSprite* icon);

    // The temple level at which slot `slotIndex` (0-based) opens.
    static int openNumber(int slotIndex);
    // How many slots a temple level opens (at least one, at most eight).
    static int assistantNumber(int templeLevel);
    // The tag (1 to 8) of the slot button tapped last; -1 before any.
    static int protectPosition;

    // Read-only views for tests.
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    marmot::MMMenuItemImage* getSlotButton(int slot);
    marmot::MMNode* getSlotNode(int slot);
    MMTableViewLayer* getList() const { return m_list; }
    marmot::MMArray* getRecords() const { return m_records; }

private:
    void clearRecords();

    marmot::MMNode* baseInfoNode = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* closeFont = nullptr;
    marmot::MMNode* m_nodes[kSlotCount] = {};
    marmot::MMArray* m_slotNodes = nullptr;
    MMTableViewLayer* m_list = nullptr;  // a child
    marmot::MMArray* m_records = nullptr;
    int m_cellWidth = 346;
    int m_cellHeight = 80;
};

class TempleRun_protectLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleRun_protectLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
