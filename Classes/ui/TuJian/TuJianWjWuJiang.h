#pragma once

#include <string>

#include "Classes/ui/panel/character/NPCInfo.h"

class TuJianNormal;

// The companion page of a collection entry (layout "TuJianWjWuJiang",
// "showTujian" kind 38): the companion detail inside the entry frame, the
// owned companion when the player has one of the type, else its template at
// level 1. A hero form (types 10901 to 10940) not owned shows the player's
// hero's name and destiny links. Main thread only.
class TuJianWjWuJiang : public NPCInfo {
public:
    TuJianWjWuJiang();
    ~TuJianWjWuJiang() override;
    static TuJianWjWuJiang* create();
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // False (after closing the page, with a log line) when there is nothing to show.
    bool loadNPC(std::string typeId);
    void close(marmot::MMObject* sender = nullptr);

    TuJianNormal* getFrame() const { return m_normalInfo; }

protected:
    std::string lockedTalentText(int grade) override;

private:
    TuJianNormal* m_normalInfo = nullptr;
};

class TuJianWjWuJiangLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianWjWuJiangLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
