#pragma once

#include "Classes/ui/panel/adventure/AdventureListPage.h"
#include "extensions/MMBReader/MMLayerLoader.h"

// The newcomer award page of the adventure hub (page type 21, layout
// "NoviceWelfarePanel"): the login days whose awards are not yet taken, as
// rows of cell type 52, drawn from the player model's list; the hub redraws
// it on "UINewcomerAwardList".
class NoviceWelfarePanel : public AdventureListPage {
public:
    static const int kPageSize = 3;

    NoviceWelfarePanel();
    ~NoviceWelfarePanel() override;
    static NoviceWelfarePanel* create();
    bool init() override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override {}
    void msgBoxCallBackCancel(marmot::MMObject* sender) override {}
    void msgBoxCallBackClose(marmot::MMObject* sender) override {}

    void showData() override;

protected:
    int rowCount() const override;
    bool assignMember(const std::string& name, marmot::MMNode* node) override;

private:
    marmot::MMNode* m_awardNode = nullptr;
};

class NoviceWelfarePanelLoader : public marmot::extension::MMLayerLoader {
public:
    static NoviceWelfarePanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
