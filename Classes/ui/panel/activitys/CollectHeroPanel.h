#pragma once

#include "Classes/ui/panel/adventure/AdventureListPage.h"
#include "extensions/MMBReader/MMLayerLoader.h"

class CollectHeroAward;

// The collection goals page of the activity hub (page type 15, layout
// "CollectHeroPanel"): the goals of "XRewardCollection.csv" with the
// server's progress, claimable first, then in progress, then taken, as rows
// of cell type 48, under the event's countdown. The hub asks for the status;
// the page re-asks after a top-up.
class CollectHeroPanel : public AdventureListPage {
public:
    static const int kPageSize = 4;
    // Goal states, in the order the list shows them last to first.
    enum { kTaken = 0, kInProgress = 1, kClaimable = 2 };

    CollectHeroPanel();
    ~CollectHeroPanel() override;
    static CollectHeroPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Sorts the player's goals in place and reloads the list.
    void showData() override;
    // "UICollectionAchievementStatus": the countdown, then the list.
    void getData(marmot::MMObject* object = nullptr);
    // "UITopUp": asks for the status again in the background.
    void updateTopUp(marmot::MMObject* object = nullptr);
    void showTotalTime(float delta);
    void setTimeLabel(long seconds);
    static int isConditionOK(CollectHeroAward* goal);
    // Claimable goals first, then in progress, then taken; stable.
    static void sortArr(marmot::MMArray* goals);

    marmot::MMNode* getTimeNode() const { return m_timeNode; }
    bool isCounting() const { return m_counting; }

protected:
    int rowCount() const override;
    bool assignMember(const std::string& name, marmot::MMNode* node) override;

private:
    marmot::MMNode* m_timeNode = nullptr;
    bool m_counting = false;
};

class CollectHeroPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static CollectHeroPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
