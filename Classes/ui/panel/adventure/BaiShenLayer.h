#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
}
class AwardData;

// The worship page of the adventure hub (page type 19, layout
// "BaiShenLayer"): whether worship is still open today, the days left of the
// worship count and the award preview of the last status; the worship
// button sends "TryFenbao" once a day, an award slot opens the award's
// detail. Hidden until the first status arrives; the state lives in GameInfo.
class BaiShenLayer : public MMPanel,
                     public marmot::extension::MMBMemberVariableAssigner,
                     public marmot::extension::MMBSelectorResolver,
                     public marmot::extension::MMNodeLoaderListener {
public:
    static const int kBackgroundTag = 11;

    BaiShenLayer() = default;
    ~BaiShenLayer() override;
    static BaiShenLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // "UIGetFenbaoStatus": the page, its background and buttons, the days
    // left and the award slots; the object is the award list.
    void optMobaiData(marmot::MMObject* awards);
    void optBtnNode(bool open);
    void optAwardNode(marmot::MMArray* awards);
    void showAward(AwardData* award, marmot::MMNode* slot);
    void onMobai(marmot::MMObject* sender);
    void onIcon(marmot::MMObject* sender);

    marmot::MMArray* getAwardList() const { return m_awardList; }
    marmot::MMNode* getAwardNode() const { return m_awardNode; }
    marmot::MMNode* getMobaiNode() const { return m_mobai; }
    marmot::MMNode* getYimobaiNode() const { return m_yimobai; }

private:
    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMNode* m_awardNode = nullptr;
    marmot::MMNode* m_mobai = nullptr;
    marmot::MMNode* m_yimobai = nullptr;
    marmot::MMArray* m_awardList = nullptr;
};

class BaiShenLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static BaiShenLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
