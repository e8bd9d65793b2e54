#pragma once

#include "Classes/ui/guide/GuideOverlay.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class GuideData;

// The guide's step layer: the fourteen coded steps drawn as a dimmed window
// with a hole over the one control to tap, a button over the hole, a
// bobbing pointer and a speech bubble. A tap on the button posts
// "UINewPlaerGuide" with the step just done and shows the next one. While
// the layer is in the scene it answers every command the screens send
// during the guide with a reply of its own making, chosen by the step index
// alone.
class NewPlayerGuideStep : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -46001;
    static constexpr int kStepCount = 14;

    static NewPlayerGuideStep* create();
    ~NewPlayerGuideStep() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    void setGuideIndex(int index) { m_nStep = index; }
    int getGuideIndex() const { return m_nStep; }
    // Builds the overlay on the first call; an index outside 0..13 shows
    // nothing more. The hole bookkeeping follows the stored index, so the
    // index is set (setGuideIndex) before the first show.
    void showGuideStep(int index);
    void setGuideTouchEnable(bool enable);
    // The guide button's handler.
    void callBackBtn(marmot::MMObject* sender);
    // Adds the current step's hole at a point of the outer clipper (origin
    // at the window's lower-left corner, before the window offset).
    void pokeHoleAtPoint(marmot::MMPoint point, float scale);

    // The control the current step points at on the running screen (null
    // while the screen does not show it), and the world box of the current
    // step's hole (empty before one is punched).
    marmot::MMNode* getTarget() const;
    marmot::MMRect getHoleBox() const;
    // While the layer shows, keeps hole and button on the step's target
    // wherever its screen puts it (a popup that slides in, a list that
    // scrolls; the coded place holds while there is none), and the pointer
    // just outside the hole, turned to it, clear of the screen's other
    // controls and texts.
    void update(float dt) override;

    // The overlay's nodes (null until the first show) and the step records.
    const GuideOverlay& getOverlay() const { return m_overlay; }
    const GuideData* getGuideData(int index) const;

    // The answer to "DataNewPlayerGuide" at the current step.
    void getNewPlayerGuideData(marmot::MMObject* ignored);

private:
    void initData();
    void aimAtTarget();
    // The ring and its hole as large as `target` with a little room, no
    // larger than the step's own scale makes them.
    void fitRingTo(marmot::MMNode* target);
    void placePointer();
    void answerTempleTask(bool first);
    void answerCapturedHorse();
    void answerEvolveLevel(const char* level);
    void answerNewCompanion();
    void answerLevelRecords();

    GuideOverlay m_overlay;
    GuideData* m_pGuideData[kStepCount] = {};  // owned
    int m_nStep = 0;
    bool m_bInitUI = false;
    int m_nPointerFrames = 0;
    static constexpr int kPointerRecheckFrames = 15;
};
