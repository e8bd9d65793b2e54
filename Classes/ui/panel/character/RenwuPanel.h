/*
 * Declares the lineup panel and the loader through which the layout reader creates it. The reader
 * then connects the panel by name, through the assigner and resolver interfaces, while the
 * carousel reports page changes through ScrollerDelegate. The panel keeps its own references to
 * the person and the lineup between reloads, and the ids and flags below carry state from one
 * callback to a later one.
 */
#ifndef CLASSES_UI_PANEL_CHARACTER_RENWUPANEL_H
#define CLASSES_UI_PANEL_CHARACTER_RENWUPANEL_H

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/ScrollerDelegate.h"
#include "Classes/ui/panel/character/LineupView.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMMenu;
}  // namespace marmot
namespace extool {
class MMScrollView;
class MMSpriteEx;
}  // namespace extool
class DiziListLayer;
class NPC;
class Person;

// The player's own lineup screen (panel type 1, layout "diziListLayer"): one
// lineup member at a time, its figure in a paged carousel, its head in the
// strip, its stats, equipment, magic items, mount and relations. Swipes and
// head taps switch members; the slots open their details or choice screens.
class RenwuPanel : public MMPanel,
                   public marmot::extension::MMBMemberVariableAssigner,
                   public marmot::extension::MMBSelectorResolver,
                   public marmot::extension::MMNodeLoaderListener,
                   public ScrollerDelegate {
public:
    // Tag of the head strip among the panel's own children; getStrip finds it by this.
    static constexpr int kStripTag = 0;
    // Tag of the carousel under the view's scrollNode, not under the panel itself.
    static constexpr int kCarouselTag = 300;

    RenwuPanel() = default;
    ~RenwuPanel() override;

    static RenwuPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Answers from an equipment popup: 0 levels the piece up, 1 picks another of its type.
    void callbackFromChild(int code, marmot::MMObject* equipment) override;
    // Answers from the mount popup: 0 changes the mount, 1 shows its talents.
    void callbackFromSubUI(int code, marmot::MMObject* object) override;
    void updateDiziInfo(int index) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void scrollerIndexChanged(int index) override;

    // Reloads the lineup and redraws the current member (also "UIUpdateNPC").
    void setData(marmot::MMObject* object = nullptr) override;
    void updataNPC();
    void setIndex(int index);
    void headMovetoIndex(int index);
    void moveToIndex(int index);
    // Redraws the columns only; it does not change m_nIndex, so callers keep that in step
    // themselves.
    void changeNpcIndex(int index);
    void updataCharacterFace();
    void clickInfo(marmot::MMObject* sprite);
    void mmbShowInfo(marmot::MMObject* sender = nullptr);
    void changePerson(marmot::MMObject* sender = nullptr);
    void zhuangbeiS(marmot::MMObject* button);
    void wugongS(marmot::MMObject* button);
    void callBackHorseBtn(marmot::MMObject* sender);
    void showUINewPlayerEquip(marmot::MMObject* object);
    void showUINewPlayerMagic(marmot::MMObject* object);
    void updateQianghua(marmot::MMObject* object);
    // The player's coin is at least 5.
    bool isEquipImproved();

    int getCurrentIndex() const { return m_nIndex; }
    bool isClick() const { return m_bClick; }
    const LineupView& view() const { return m_view; }
    marmot::MMMenu* getReplaceMenu() const { return m_mc1; }
    // Looked up by tag on each call, so it can be null before onNodeLoaded has run.
    DiziListLayer* getStrip();
    // Null when the layout has no scrollNode or the carousel is not built yet.
    extool::MMScrollView* getCarousel();

private:
    NPC* currentMember();
    LineupView::Source source();

    LineupView m_view;
    marmot::MMMenu* m_mc1 = nullptr;
    marmot::MMNode* m_nodeHead = nullptr;
    marmot::MMArray* m_pNpcList = nullptr;  // retained
    Person* m_pPerson = nullptr;  // retained
    // Position in m_pNpcList of the member shown, counted from 0.
    int m_nIndex = 0;
    // Member whose mount button was pressed last; read by callbackFromSubUI.
    std::string m_npcId;
    // Part of the magic slot pressed last, counted from 1.
    int m_magicPart = 0;
    std::string m_horseId;
    // True while the current touch can still count as a tap, that is, until it moves more than 5
    // points sideways.
    bool m_bClick = false;
    float m_touchBeganX = 0;
    int m_pageWidth = 640;
    int m_pageHeight = 600;
    // True while the four notification observers are registered; it keeps onNodeLoaded and the
    // first onEnter from both adding them.
    bool m_observing = false;
};

// Lets the layout reader build a RenwuPanel where it would otherwise make a plain layer.
class RenwusPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static RenwusPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
