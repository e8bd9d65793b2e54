#pragma once

#include "Classes/ui/panel/adventure/AdventureListPage.h"
#include "extensions/MMBReader/MMLayerLoader.h"

// The treasure exchange page of the activity hub (page type 13, layout
// "ShopXianbao"): the exchange rules in the server's order as rows of cell
// type 47, under the event's countdown. Asks for the rules on entry and
// after a top-up; redraws on the rule list and on player updates.
class ShopXianbao : public AdventureListPage {
public:
    static const int kPageSize = 4;

    ShopXianbao();
    ~ShopXianbao() override;
    static ShopXianbao* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void msgBoxCallBackOK(marmot::MMObject*) override {}
    void msgBoxCallBackCancel(marmot::MMObject*) override {}
    void msgBoxCallBackClose(marmot::MMObject*) override {}

    void showData() override;
    // "UIGet_GetTreasureAwardsList" and "UIUpdatePersonData": the countdown, then the list.
    void getData(marmot::MMObject* object = nullptr);
    // "UITopUp": the rules again, in the background.
    void updateUITopUp(marmot::MMObject* object = nullptr);
    void showTotalTime(float delta);
    void setTimeLabel(long seconds);

    marmot::MMNode* getTimeNode() const { return m_timeNode; }
    bool isCounting() const { return m_counting; }

protected:
    int rowCount() const override;
    bool assignMember(const std::string& name, marmot::MMNode* node) override;

private:
    marmot::MMNode* m_timeNode = nullptr;
    bool m_counting = false;
};

class ShopXianbaoLoader : public marmot::extension::MMLayerLoader {
public:
    static ShopXianbaoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
