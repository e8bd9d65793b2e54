#pragma once

#include <cstdint>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot
class ZhumoUnit;

// One demon lord in the lord list (cell types 28 and 44, layout "ZhumoCell"):
// head in its quality frame, finder, level, hit points left and the clock to
// its escape. The fight button ("zhandou") sends "FightGhostLord <finder>
// <lord> false", or with a running summon cool-down asks to pay for clearing
// it ("... true"), offering the top-up screen when the ingots fall short.
class ZhumoCell : public TableCell, public MessageBoxCallBack {
public:
    ZhumoCell() = default;
    ~ZhumoCell() override;
    static ZhumoCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Takes a ZhumoUnit (not retained: the player's record owns it).
    void setData(marmot::MMObject* unit) override;
    virtual int getMessageBoxCase();
    virtual void setMessageBoxCase(int messageBoxCase);
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    // The fight button.
    void zhandou(marmot::MMObject* sender = nullptr);
    // One escape-clock tick (every second).
    void updateTime(float delta);

    marmot::MMLabelTTF* getLevelLabel() const { return m_lv; }
    marmot::MMLabelTTF* getHealthLabel() const { return m_health; }
    marmot::MMLabelTTF* getTimeLabel() const { return m_time; }
    marmot::MMLabelTTF* getNameLabel() const { return m_name; }
    marmot::MMSprite* getHead() const { return m_head; }
    marmot::MMSprite* getQualityFrame() const { return m_sBg; }
    int64_t getEscapeTime() const { return m_escapeTime; }
    ZhumoUnit* getUnit() const { return m_unit; }

private:
    // "FightGhostLord <finder> <lord> <pay>".
    void fight(bool pay);

    marmot::MMLabelTTF* m_lv = nullptr;
    marmot::MMLabelTTF* m_health = nullptr;
    marmot::MMLabelTTF* m_time = nullptr;
    marmot::MMLabelTTF* m_name = nullptr;
    marmot::MMSprite* m_head = nullptr;
    marmot::MMSprite* m_sBg = nullptr;
    int64_t m_escapeTime = 0;
    ZhumoUnit* m_unit = nullptr;  // retained
    int m_messageBoxCase = 0;
    bool m_ticking = false;
};

class ZhumoCellLoader : public marmot::extension::MMLayerLoader {
public:
    static ZhumoCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
