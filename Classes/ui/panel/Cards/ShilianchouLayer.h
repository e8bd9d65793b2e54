#pragma once

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class CommonInfo;
class MMPanel;

// The top-grade draw popup "万里挑一" (layout "ShilianchouLayer" in the shared
// frame): a single draw (left) for 3000 ingots, free once the grade's
// countdown has run out or paid with one token "40023", and a batch of ten
// (right) at 2700 ingots per draw that neither the free draw nor a token
// covers. It shows both prices, the player's tokens, the free draw's state
// (a countdown on the player model's wall clock, ticked every second) and
// the figure 7 less the server's top-grade counter modulo 7. It sends
// "RecruitNpc 2 <free>" or "RecruitNpcInBatch 2" and stays open; the results
// show above it, and it fills itself again on "UICardsUpdate". A shortage of
// ingots is handed to the shop that opened it (the delegate, not retained).
class ShilianchouLayer : public TipLayer,
                         public marmot::extension::MMBMemberVariableAssigner,
                         public marmot::extension::MMBSelectorResolver,
                         public marmot::extension::MMNodeLoaderListener,
                         public MessageBoxCallBack {
public:
    static constexpr int kSinglePrice = 3000;
    static constexpr int kBatchUnitPrice = 2700;

    ShilianchouLayer() = default;
    ~ShilianchouLayer() override;
    static ShilianchouLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;
    // The popup p, its frame p - 1, its menu p - 2.
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;

    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);
    void callBackExit(marmot::MMObject* sender);
    void updataUI(marmot::MMObject* unused);
    // Reads the player model again: figure, tokens, prices, free draw.
    void setData();
    // Only grade 2 does anything.
    void showCountLabel(int grade);
    void updateTimeLabel(int unused, float seconds);
    void updateHighLabelTime(float dt);
    void showGoldAndCost(bool show);
    void setDelegate(MMPanel* panel) { m_delegate = panel; }

    float getCountdown() const { return m_countdown; }
    int getTokenCount() const { return m_tokens; }
    bool isTicking() const { return m_ticking; }
    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    marmot::MMMenuItemImage* getLeftButton() const { return m_pLeftBtn; }
    marmot::MMMenuItemImage* getRightButton() const { return m_pRightBtn; }
    marmot::MMLabelTTF* getFigureLabel() const { return m_lExplainFont; }
    marmot::MMLabelTTF* getCountLabel() const { return m_lCountLabel; }
    marmot::MMLabelTTF* getSinglePriceLabel() const { return m_pFontOne; }
    marmot::MMLabelTTF* getBatchPriceLabel() const { return m_pFontTen; }
    marmot::MMLabelTTF* getTokenLabel() const { return m_lXunxianlingCount; }
    marmot::MMSprite* getSingleGold() const { return m_sGoalSpriteOne; }
    marmot::MMSprite* getBatchGold() const { return m_sGoalSpriteTen; }

private:
    void shortage();

    CommonInfo* m_pInfo = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pLeftBtn = nullptr;
    marmot::MMMenuItemImage* m_pRightBtn = nullptr;
    marmot::MMLabelTTF* m_lExplain0 = nullptr;
    marmot::MMLabelTTF* m_lExplainFont = nullptr;
    marmot::MMNode* m_pExplainNode = nullptr;
    marmot::MMLabelTTF* m_lCountLabel = nullptr;
    marmot::MMLabelTTF* m_pFontOne = nullptr;
    marmot::MMLabelTTF* m_pFontTen = nullptr;
    marmot::MMLabelTTF* m_lXunxianlingCount = nullptr;
    marmot::MMSprite* m_sGoalSpriteOne = nullptr;
    marmot::MMSprite* m_sGoalSpriteTen = nullptr;
    marmot::extension::MMScale9Sprite* m_sCountBg = nullptr;
    float m_countdown = 0;
    bool m_ticking = false;
    int m_singlePrice = 0;
    int m_unitPrice = 0;
    int m_tokens = 0;
    MMPanel* m_delegate = nullptr;
};

class ShilianchouLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static ShilianchouLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
