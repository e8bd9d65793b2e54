#pragma once
// Plays the movements of one armature, hands each bone's track to its tween,
// and reports movement and frame events to the targets set by the caller.
// Events are queued while the movement advances and delivered after every
// tween has moved; a target destroyed before delivery is not called.

#include <deque>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Armature/animation/MMProcessBase.h"

namespace marmot {
class MMArray;
template <class T>
class MMDestructionWatch;
namespace extension {

class MMAnimationData;
class MMArmature;
class MMBone;
class MMMovementData;

enum MovementEventType {
    MOVEMENT_START = 0,
    MOVEMENT_COMPLETE = 1,
    MOVEMENT_LOOP_COMPLETE = 2,
};

typedef void (marmot::MMObject::*SEL_MovementEventCallFunc)(MMArmature*, MovementEventType, const char*);
typedef void (marmot::MMObject::*SEL_FrameEventCallFunc)(MMBone*, const char*, int, int);
#define movementEvent_selector(_SELECTOR) (::marmot::extension::SEL_MovementEventCallFunc)(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) (::marmot::extension::SEL_FrameEventCallFunc)(&_SELECTOR)

// One queued movement event.
struct MMMovementEvent {
    MMArmature* armature;
    MovementEventType movementType;
    std::string movementID;
};

// One queued frame event; the bone is retained until delivery.
struct MMFrameEvent {
    MMBone* bone;
    const char* frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

class MMArmatureAnimation : public MMProcessBase {
public:
    static MMArmatureAnimation* create(MMArmature* armature);

    MMArmatureAnimation();
    ~MMArmatureAnimation() override;

    void update(float dt) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void updateHandler() override;

    virtual bool init(MMArmature* armature);
    virtual void setAnimationScale(float scale) { setSpeedScale(scale); }
    virtual float getAnimationScale() const { return getSpeedScale(); }
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return m_fSpeedScale; }
    // The frame interval is fixed at 1/60 s.
    virtual void setAnimationInternal(float animationInternal) { (void)animationInternal; }

    // -1 for the durations, a negative loop and TWEEN_EASING_UNSET take the movement's values.
    virtual void play(const char* animationName, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = TWEEN_EASING_UNSET);
    virtual void playByIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                             int tweenEasing = TWEEN_EASING_UNSET);
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                               int tweenEasing = TWEEN_EASING_UNSET);
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    // Arrays of MMString / MMInteger.
    virtual void playWithArray(marmot::MMArray* movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexArray(marmot::MMArray* movementIndexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    virtual marmot::MMObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(marmot::MMObject* userObject);
    virtual MMAnimationData* getAnimationData() const { return m_pAnimationData; }
    virtual void setAnimationData(MMAnimationData* data);

    // The target is not retained; it is forgotten when it is destroyed.
    void setMovementEventCallFunc(marmot::MMObject* target, SEL_MovementEventCallFunc callFunc);
    void setFrameEventCallFunc(marmot::MMObject* target, SEL_FrameEventCallFunc callFunc);
    void movementEvent(MMArmature* armature, MovementEventType movementType, const char* movementID);
    void frameEvent(MMBone* bone, const char* frameEventName, int originFrameIndex, int currentFrameIndex);
    void updateMovementList();
    bool isIgnoreFrameEvent() const { return m_bIgnoreFrameEvent; }

    const std::string& getCurrentMovementID() const { return m_strMovementID; }
    MMMovementData* getMovementData() const { return m_pMovementData; }
    marmot::MMArray* getTweenList() const { return m_pTweenList; }

private:
    friend class marmot::MMDestructionWatch<MMArmatureAnimation>;
    void watchTarget(marmot::MMObject* target);
    void unwatchTarget(marmot::MMObject* target);
    void watchedObjectDestroyed(marmot::MMObject* object);
    void deliverEvents();

    MMAnimationData* m_pAnimationData;
    float m_fSpeedScale;
    MMMovementData* m_pMovementData;
    MMArmature* m_pArmature;
    std::string m_strMovementID;
    int m_iToIndex;
    marmot::MMArray* m_pTweenList;
    bool m_bIgnoreFrameEvent;
    std::deque<MMFrameEvent> m_frameEventQueue;
    std::deque<MMMovementEvent> m_movementEventQueue;
    std::vector<std::string> m_movementList;
    bool m_bOnMovementList;
    bool m_bMovementListLoop;
    unsigned int m_uMovementIndex;
    int m_iMovementListDurationTo;
    marmot::MMObject* m_pUserObject;
    SEL_MovementEventCallFunc m_sMovementEventCallFunc;
    SEL_FrameEventCallFunc m_sFrameEventCallFunc;
    marmot::MMObject* m_sMovementEventTarget;
    marmot::MMObject* m_sFrameEventTarget;
};

}  // namespace extension
}  // namespace marmot
