#pragma once

#include <functional>

#include "Classes/ui/guide/GuideOverlay.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
}
class GuideData;

// The overlay that leads the player to a function just opened: the dimmed
// window with a hole over the control, a blinking tap button over it, a
// bobbing hand and a bubble. Either the temple's one built-in step (the tap
// sends "GetCurrentTempleTask") or a caller's list of steps with a callback
// per tap. It removes itself after the last tap. The starter adds it to the
// running scene at z-order 46000 at the window centre. Commands go to the
// server as usual; nothing of these guides is kept.
class NewFunStep : public marmot::MMLayer {
public:
    using StepCallBack = std::function<void(int guideType, int step)>;
    static constexpr int kTouchPriority = -46001;
    static constexpr int kZOrder = 46000;

    static NewFunStep* create();
    // A new layer in the running scene at z-order 46000 at the window
    // centre (owned by the scene); null without a scene.
    static NewFunStep* startInRunningScene();
    ~NewFunStep() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    // The built-in step (first call, after a switch to the home screen), or
    // step `step` of the caller's list.
    void showGuideStep(int step);
    // Starts a caller's list of `count` steps (at least one): step i is made
    // of the i-th element of each array.
    void showGuideStepConsume(int guideType, StepCallBack callBack, int count, const char* const* texts,
                              const marmot::MMPoint* buttons, const marmot::MMPoint* hands,
                              const marmot::MMPoint* talks, const float* scales, const int* rotations,
                              const float* holeScales);
    void callBackBtn(marmot::MMObject* sender);
    void changeToPanel(int step);
    void pokeHoleAtPoint(marmot::MMPoint point, float scale);

    const GuideOverlay& getOverlay() const { return m_overlay; }
    int getStep() const { return m_nNewFunStep; }
    const GuideData* getCurStep() const { return m_pCurStep; }

private:
    void initData();
    void showInitUI();
    void showCurrentStep();

    GuideOverlay m_overlay;
    StepCallBack m_pStepCallBack;
    GuideData* m_pCurStep = nullptr;  // the built-in record is owned; a list's is the list's
    int m_nNewFunStep = 0;
    bool m_bInitUI = false;
    int m_nGuideType = 0;
    marmot::MMArray* m_pSteps = nullptr;  // retained
};
