#ifndef CLASSES_UI_UIMAIN_UILOADING_H
#define CLASSES_UI_UIMAIN_UILOADING_H

#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// The request indicator (Singleton<UILoading>): a turning wheel on the
// running scene (z-order 48000, tag 238) that swallows every touch at
// -48000 while a request or a connection attempt is under way. With a
// time-out (4 s for a request, 8 s for a connection attempt; a showing
// without one takes the time-out of the first wait that has one) it ends on
// its own: the first request time-out in a row shows a toast, the next one
// reconnects; a connection attempt's time-out shows a toast and starts the
// count again. A reply of the loading list also starts the count again.
// While it waits for a request that costs something, only that request's
// answer, its screen's refusal status or a reply that ends any request (an
// error) hides it: the pushes the server sends before the answer do not, so
// the button cannot be pressed again before its first press is answered.
// While the client waits to reconnect, a note under the wheel's place says
// so; it takes no touch, so the screen below still answers.
// A double click's second click presses nothing its first click did not
// mean. It is a click that begins within kPressReach and kPressSeconds of
// the press before it, both times the presses' own, as the window stamped
// them (MMTouch::getStartTime, on the clock marmot::MMTime::
// monotonicSeconds), not when the game got to them: a press handed over a
// frame late keeps its time. A server that answers sooner than the second
// click takes the wheel away before it, and the answer may have put another
// row's button, or a fresh prompt, under the pointer; a first click that
// asks nothing may itself raise a prompt there. So the second click presses
// nothing when its first click sent a request, paid or not (it neither
// buys, claims or follows again nor leaves a screen believing a command of
// its own travels), nor when a control that came up after its first click
// (registered with the touch dispatcher since: MMTouchHandler::getAddedAt)
// claimed it: as it ends, the touch dispatcher's claim check takes back
// every claim of it, and each control and list that held it is told it was
// cancelled. A press that moves past kDragReach is a drag, never held back:
// a list flicked twice from one spot scrolls twice. Taps elsewhere, later
// taps and requests no tap sent are not held back.
// Timers run on the application core's scheduler (MainScheduler).
class UILoadingPressGuard;

class UILoading : public marmot::MMLayer, public Singleton<UILoading>, public MessageBoxCallBack {
public:
    static constexpr int kTag = 238;
    static constexpr int kZOrder = 48000;
    static constexpr int kTouchPriority = -48000;
    static constexpr int kWheelTag = 1;
    static constexpr int kVeilTag = 2;
    static constexpr float kRequestSeconds = 4.0f;
    static constexpr float kConnectionSeconds = 8.0f;
    static constexpr int kReconnectingTag = 239;
    // A double click's time: an ordinary desktop's (0.5 s), from press to press.
    static constexpr float kPressSeconds = 0.5f;
    // How far (design points) a double click's second click may land from
    // its first: a hand's slip, well short of the next control's middle.
    static constexpr float kPressReach = 32.0f;
    // How far (design points) a press may move from where it began and still
    // be a click (a desktop's drag threshold); past it, it is a drag.
    static constexpr float kDragReach = 8.0f;
    static constexpr const char* kReconnectingText = "暂时无法回到云岭，重试中";

    UILoading() = default;
    ~UILoading() override;

    // Shows the indicator unless it is shown already: the showing in
    // progress keeps its time-out, and one without a time-out takes this
    // call's. The third flag has no effect.
    void addLoading(bool withTimeout, bool longWait, bool unused);
    // Hides it, stops the wheel and cancels a pending time-out.
    void removeLoading();
    // The time-out step.
    void showTimeout();
    // A reply arrived: the next request time-out is again the first in a row.
    void resetTimeoutCount();
    // The indicator now shown waits for one of the replies of these names
    // (none: for any reply of the loading list), until it is hidden.
    void awaitAnswers(std::vector<std::string> names) { m_awaitedAnswers = std::move(names); }
    bool awaitsAnswer() const { return !m_awaitedAnswers.empty(); }
    // Whether the reply `name` is one the indicator waits for.
    bool awaits(const std::string& name) const;

    bool isShowing();
    // Shows or hides the reconnecting note on the running scene (z-order
    // just over the wheel's, tag 239, below the wheel's place).
    void showReconnecting(bool shown);
    bool isReconnectingShown() const;
    // Watches the presses of the running director's touch dispatcher for
    // double clicks (start-up; again for a new director).
    void watchPresses();
    // A request goes out now: when a tap sent it, a click there within a
    // double click's time is not taken.
    void notePress();
    int getTimeoutCount() const { return m_timeoutCount; }
    bool isLongWait() const { return m_longWait; }

    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    void msgBoxCallBackOK(marmot::MMObject* obj) override {}
    void msgBoxCallBackCancel(marmot::MMObject* obj) override {}
    void msgBoxCallBackClose(marmot::MMObject* obj) override {}

private:
    // Counts the wait every frame. A repeating tick rather than a one-shot
    // timer: a time-out that reconnects shows the indicator again from inside
    // the tick, and a one-shot timer of the same selector would be dropped
    // with the one that just fired.
    void tick(float dt);
    // Counts a new wait of 8 s (longWait) or 4 s from now.
    void startTimeout(bool longWait);
    void cancelTimeout();

    // The reconnecting note, made on its first showing; retained.
    marmot::MMNode* m_reconnectingNote = nullptr;
    int m_timeoutCount = 0;
    bool m_longWait = false;
    bool m_timeoutScheduled = false;
    float m_waited = 0.0f;
    float m_deadline = 0.0f;
    std::vector<std::string> m_awaitedAnswers;
    // The double click's guard: the last press, and the last that sent a
    // request; made on the first watch or request.
    UILoadingPressGuard* m_pressGuard = nullptr;
};

#endif
