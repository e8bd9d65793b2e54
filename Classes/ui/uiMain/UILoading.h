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
// A tap that sends a request, paid or not, is also remembered for a double
// click's time (kPressSeconds, on the clock: marmot::MMTime::
// monotonicSeconds, from the tap as the window hands it over): a server
// that answers sooner than the second click takes the wheel away before
// it, and the answer may have put another row's button, or a fresh prompt,
// under the pointer. A click that begins within kPressReach of that tap
// before the time is up is the double click's second click: it is taken
// before anything else sees it (no screen runs its handler), so it neither
// buys, claims or follows again nor leaves a screen believing a command of
// its own travels. Taps elsewhere, later taps and requests no tap sent are
// not held back.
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
    static constexpr float kPressSeconds = 0.35f;
    // How far (design points) a double click's second click may land from
    // its first: a hand's slip, well short of the next control's middle.
    static constexpr float kPressReach = 32.0f;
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
    // Where the last tap that sent a request was, and when; made on the first.
    UILoadingPressGuard* m_pressGuard = nullptr;
};

#endif
