#ifndef CLASSES_UI_PANEL_CHARACTER_PLAYERINFO_H
#define CLASSES_UI_PANEL_CHARACTER_PLAYERINFO_H

#include "Classes/framework/uiControl/ScrollerDelegate.h"
#include "Classes/ui/panel/character/LineupView.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMSprite;
namespace extension {
class MMScrollView;
}
}  // namespace marmot
namespace extool {
class MMScrollView;
}
class CommonInfo;
class NPC;
class ViewedTeamStore;

// Another player's lineup (layout "PlayerInfo"), read-only: one member at a
// time with the same columns as the own lineup screen, read from the viewed-
// player store that the "DataViewTeam" reply fills. Occupied slots open
// their details in view-only modes; empty ones do nothing.
class PlayerInfo : public TipLayer,
                   public marmot::extension::MMBMemberVariableAssigner,
                   public marmot::extension::MMBSelectorResolver,
                   public marmot::extension::MMNodeLoaderListener,
                   public ScrollerDelegate {
public:
    static constexpr int kCarouselTag = 300;
    static constexpr int kPortraitMenuTag = 0;

    PlayerInfo() = default;
    ~PlayerInfo() override;

    static PlayerInfo* create();
    bool init() override;
    // The layer's entry (not the popup base's), then member 0 of the store.
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Targeted at the popup's own priority, not swallowing.
    void registerWithTouchDispatcher() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void scrollerIndexChanged(int index) override;

    void setData();
    void updataNPC();
    void showDiziList();
    void updataCharacterFace();
    void changeNpcIndex(int index);
    void updateDiziInfo(int index);
    void setIndex(int index);
    void changeHighIndex(int index);
    void headMovetoIndex(int index);
    void moveToIndex(int index);
    void buttonClick(marmot::MMObject* head);
    void clickInfo(marmot::MMObject* item);
    void wugongS(marmot::MMObject* button);
    void zhuangbeiS(marmot::MMObject* button);
    void callBackHorseBtn(marmot::MMObject* sender);
    void callBackClose(marmot::MMObject* sender);

    int getCurrentIndex() const { return m_nDiziIndex; }
    const LineupView& view() const { return m_view; }
    marmot::MMLabelTTF* getPosLabel() const { return m_pos; }
    marmot::MMSprite* getPosPlate() const { return m_posBg; }
    marmot::extension::MMScrollView* getStrip() const { return m_strip; }
    marmot::MMArray* getHeads() const { return m_heads; }
    extool::MMScrollView* getCarousel();

    // The lineup shown (borrowed from the viewed-player store; null when none).
    marmot::MMArray* getNpcList() const { return m_pNpcList; }

private:
    NPC* member(int index);
    LineupView::Source source();
    // Where a portrait may stand on its page, in the carousel container's
    // points: its floor's height (the x is the page's) and its height.
    marmot::MMRect portraitRoom();

    LineupView m_view;
    marmot::MMLabelTTF* m_pos = nullptr;
    marmot::MMSprite* m_posBg = nullptr;
    marmot::MMMenu* m_pSubMiddleMenu = nullptr;
    CommonInfo* m_pInfo = nullptr;
    marmot::MMSprite* m_eftBg = nullptr;
    marmot::extension::MMScrollView* m_strip = nullptr;  // a child
    marmot::MMArray* m_heads = nullptr;                  // retained
    int m_nDiziIndex = 0;
    ViewedTeamStore* m_store = nullptr;   // not owned
    marmot::MMArray* m_pNpcList = nullptr;  // retained: the viewed lineup
    bool m_bClick = false;
    float m_touchBeganX = 0;
    int m_pageWidth = 362;
    int m_pageHeight = 373;
    float m_portraitScale = 0.9f;
    int m_touchPriority = 0;
};

class PlayerInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static PlayerInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
