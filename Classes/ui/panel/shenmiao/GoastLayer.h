#pragma once

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class TempleGhostInMy;
namespace extool {
class MMSpriteEx;
}

// One ghost another player sent into the player's temple, over the temple
// screen (child tag 9): a ghost and its speech bubble grow in at the right,
// then drift left every 0.03 s (wrapping below screen x = -200) while the ghost's
// opacity pulses between 50 and 240. It swallows every touch at -250, so the
// temple's own buttons rest until it goes; a tap on the ghost or the bubble
// (-251) sends "KickGhost <sender id>". The answer ("uiKickGhost") shows the
// gain in a one-button box, shrinks the overlay and removes it 2 s later.
//
// The overlay keeps the ghost it was made for, so a ghost state rebuilt
// meanwhile cannot make a tap name another ghost or read past the list. One
// "KickGhost" is outstanding at a time: an error reply or the request's
// time-out frees the tap again. The next ghost follows once the box is
// closed and the overlay is gone ("uiUpdataTemple"), in whichever order the
// two happen; each result box holds the overlay while the box lives, for that.
// Main thread only.
class GoastLayer : public marmot::MMLayer, public MessageBoxCallBack {
public:
    static constexpr int kTag = 9;
    static constexpr int kZOrder = 250;
    static constexpr int kGhostTag = 1;
    static constexpr int kBubbleTag = 2;
    static constexpr int kTouchPriority = -250;
    static constexpr int kSpriteTouchPriority = -251;
    static constexpr float kStepSeconds = 0.03f;
    static constexpr float kFirstStepDelay = 1.0f;
    static constexpr float kRemoveDelay = 2.0f;

    GoastLayer() = default;
    ~GoastLayer() override;
    // Autoreleased; the ghost (retained) is the one the overlay drives out;
    // null when it is null.
    static GoastLayer* create(TempleGhostInMy* ghost);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Claims every touch; moves and ends do nothing.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    // The box's only button: the next ghost may come.
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    // The tap on the ghost or the bubble.
    void runrun(marmot::MMObject* sender = nullptr);
    // "uiKickGhost" with a KickGhosts record.
    void kickGhost(marmot::MMObject* record);
    // Starts the shrink and the removal 2 s later (once).
    void removeGoast();
    void quit(float dt = 0);

    TempleGhostInMy* getGhost() const { return m_ghost; }
    extool::MMSpriteEx* getGhostSprite() const;
    extool::MMSpriteEx* getBubble() const;
    bool isLeaving() const { return m_leaving; }
    bool isKickPending() const { return m_kickPending; }

private:
    extool::MMSpriteEx* addSprite(const char* frame, int tag);
    void kickFailed(marmot::MMObject* ignored);
    void kickTimedOut(float dt);
    void nextGhostWhenDone();

    TempleGhostInMy* m_ghost = nullptr;  // retained
    marmot::MMPoint m_screenOrigin;      // the screen's corner in the parent's space
    bool m_fadingIn = false;
    bool m_leaving = false;
    bool m_kickPending = false;
    bool m_messageClosed = false;
    bool m_removed = false;
    bool m_nextPosted = false;
};
