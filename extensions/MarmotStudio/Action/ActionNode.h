#pragma once
// The keyframes of one widget on one timeline, and their playback: the node
// finds its widget by action tag, prebuilds one spawn (a sequence per keyframe
// type, run together), plays it once, stops it, and poses the widget at any time
// of the timeline. The widget is not retained; once it is destroyed the node
// forgets it and plays nothing. Main thread only.

#include "rapidjson/fwd.h"

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;
class MMNode;
class MMSequence;
class MMSpawn;
template <class T>
class MMDestructionWatch;

namespace extension {

class ActionFrame;
class MarmotLoader;
struct stExpMarmotNode;

// Binding hook, installed by the widget library: returns the widget in the tree under
// `root` (root included; depth first, a widget before its children) whose action tag is
// `actionTag`, or null when root is no widget or none matches.
typedef MMObject* (*ActionTagSeeker)(MMObject* root, int actionTag);

class ActionNode : public MMObject {
public:
    ActionNode();
    ~ActionNode() override;

    // Installs the binding hook and returns the one it replaces (null when none was set).
    // Without a hook a node stays unbound, as for a root that is no widget.
    static ActionTagSeeker setActionTagSeeker(ActionTagSeeker seeker);

    // Poses the widget at `time` seconds of the timeline; see the .cpp for the rule.
    // True when the last keyframe type that met a keyframe at or after the time placed it
    // at or between keyframes.
    virtual bool updateActionToTimeLine(float time);
    // Runs the timeline once on the widget (needs a widget and keyframes).
    virtual void playAction();
    virtual void stopAction();
    // JSON node record; binds the widget under root. The spawn comes with setUnitTime.
    virtual void initWithDictionary(const rapidjson::Value& dic, MMObject* root);
    // The same from the binary container.
    virtual void initWithBinary(MarmotLoader* loader, stExpMarmotNode* node, MMObject* root);
    // True when no play has begun, or the last one has ended.
    virtual bool isActionDoneOnce();
    // The widget as a scene node, or null. Borrowed.
    virtual MMNode* getActionNode();
    // Rebuilds the spawn from the keyframes and returns it (borrowed), or null without a
    // widget (nothing changes then) or without keyframes.
    virtual MMSpawn* refreshActionProperty();
    virtual void runAction();
    virtual void initActionNodeFromRoot(MMObject* root);
    // Poses the widget: destFrame's action (from srcFrame) started on it and set to progress delayTime.
    virtual void easingToFrame(float duration, float delayTime, ActionFrame* srcFrame, ActionFrame* destFrame);

    // Seconds per keyframe step; setting it rebuilds the spawn.
    void setUnitTime(float fTime);
    float getUnitTime() const { return m_fUnitTime; }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    // The widget to animate (not retained; forgotten when it is destroyed).
    void setObject(MMObject* node);
    MMObject* getObject() const { return m_object; }

    // Smallest index among the first keyframes of each type (0 without keyframes).
    int getFirstFrameIndex();
    // Largest index among the last keyframes of each type (0 without keyframes).
    int getLastFrameIndex();
    // Appends a keyframe to the list of its type (ignored for an unknown type).
    void addFrame(ActionFrame* frame);
    // Keyframes of one type, in file order (borrowed; null for an unknown type).
    MMArray* getFrames(int frameType);
    // The sequence of the last play (borrowed), or null.
    MMSequence* getPlayingSequence() const { return m_action; }

    int valueToInt(const std::string& value);
    float valueToFloat(const std::string& value);

private:
    friend class MMDestructionWatch<ActionNode>;
    void watchedObjectDestroyed(MMObject* object);

    float m_fUnitTime;
    int m_actionTag;
    MMObject* m_object;  // not retained
    MMSpawn* m_actionSpawn;
    MMSequence* m_action;
    MMArray* m_frameArray;
    int m_frameArrayNum;
};

}  // namespace extension
}  // namespace marmot
