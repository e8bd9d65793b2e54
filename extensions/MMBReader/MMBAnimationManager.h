/*
 * Holds the data of a layout's timeline and the state of the sequence now playing. Callers first
 * fill in the sequences, node entries and base values, set the root node, and then start a
 * sequence by its id. Playback runs on the nodes' actions, so no update call is needed here. The
 * document names and nodes are collected only for callers to read back and have no part in
 * playback.
 */
#pragma once
// The timeline of one layout: its sequences, the keyframes of each animated
// node property and the layout's own values of those properties. Playing a
// sequence turns its keyframes into ordinary actions on the nodes.
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

#include <string>

namespace marmot {
class MMNode;
class MMArray;
class MMDictionary;
class MMActionInterval;

namespace extension {

class MMBSequence;
class MMBSequenceProperty;
class MMBKeyframe;
class MMBAnimationManagerDelegate;

class MMBAnimationManager : public MMObject {
public:
    MMBAnimationManager();
    ~MMBAnimationManager() override;

    // Copies would release the same containers twice, since the destructor releases raw pointers.
    MMBAnimationManager(const MMBAnimationManager&) = delete;
    MMBAnimationManager& operator=(const MMBAnimationManager&) = delete;

    virtual bool init();

    // Returns the live list, not a copy: sequences are added through it.
    MMArray* getSequences() { return mSequences; }
    int getAutoPlaySequenceId() { return mAutoPlaySequenceId; }
    void setAutoPlaySequenceId(int autoPlaySequenceId) { mAutoPlaySequenceId = autoPlaySequenceId; }
    MMNode* getRootNode() { return mRootNode; }
    // Not retained. Without a root node the nodes still animate, but completion, callbacks and
    // sounds do not run.
    void setRootNode(MMNode* pRootNode) { mRootNode = pRootNode; }
    MMObject* getOwner() { return mOwner; }
    void setOwner(MMObject* pOwner) { mOwner = pOwner; }
    void setRootContainerSize(const MMSize& rootContainerSize) { mRootContainerSize = rootContainerSize; }
    const MMSize& getRootContainerSize() { return mRootContainerSize; }
    bool isJSControlled() { return jsControlled; }
    // Selects how callback keyframes are resolved: by lookup in the call function dictionary if
    // true, by asking the target object if false.
    void setJSControlled(bool value) { jsControlled = value; }

    void setDocumentControllerName(const std::string& name) { mDocumentControllerName = name; }
    const std::string& getDocumentControllerName() { return mDocumentControllerName; }
    void addDocumentCallbackNode(MMNode* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackControlEvents(unsigned int eventType);
    void addDocumentOutletNode(MMNode* node);
    void addDocumentOutletName(const std::string& name);
    MMArray* getDocumentCallbackNames() { return mDocumentCallbackNames; }
    MMArray* getDocumentCallbackNodes() { return mDocumentCallbackNodes; }
    MMArray* getDocumentOutletNames() { return mDocumentOutletNames; }
    MMArray* getDocumentOutletNodes() { return mDocumentOutletNodes; }
    MMArray* getKeyframeCallbacks() { return mKeyframeCallbacks; }
    // Filled by callers through this pointer; it is read only for layouts with jsControlled set.
    MMDictionary* getKeyframeCallFuncs() { return mKeyframeCallFuncs; }

    // The node's content size, or the root container size without a node.
    const MMSize& getContainerSize(MMNode* pNode);
    void addNode(MMNode* pNode, MMDictionary* pSeq);
    void setBaseValue(MMObject* pValue, MMNode* pNode, const char* pPropName);
    MMObject* getBaseValue(MMNode* pNode, const char* pPropName);
    void moveAnimationsFromNode(MMNode* fromNode, MMNode* toNode);

    MMBSequence* getSequence(int nSequenceId);
    // Replaces whatever is playing. Pass a tween of 0 to jump straight to the first frame.
    void runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration);
    // Null before the first run, after completion and after a start with an unknown id.
    MMBSequence* getRunningSequence() { return mRunningSequence; }

    void setDelegate(MMBAnimationManagerDelegate* pDelegate);
    MMBAnimationManagerDelegate* getDelegate() { return mDelegate; }

    // Public because the completion action calls it; a call with no running sequence does nothing.
    void sequenceCompleted();

private:
    void setAnimatedProperty(const char* pPropName, MMNode* pNode, MMObject* pValue, float fTweenDuration);
    void setFirstFrame(MMNode* pNode, MMBSequenceProperty* pSeqProp, float fTweenDuration);
    void runAction(MMNode* pNode, MMBSequenceProperty* pSeqProp, float fTweenDuration);
    MMActionInterval* getAction(MMBKeyframe* pKeyframe0, MMBKeyframe* pKeyframe1, const char* pPropName, MMNode* pNode);
    MMActionInterval* getEaseAction(MMActionInterval* pAction, int nEasingType, float fEasingOpt);
    // The result is an MMAction returned as MMObject, or null if there is nothing to run; the same
    // goes for the sound channel.
    MMObject* actionForCallbackChannel(MMBSequenceProperty* channel);
    MMObject* actionForSoundChannel(MMBSequenceProperty* channel);
    // The position unit or scale unit kept in a base value (element 2), 0 without one.
    int baseUnit(MMNode* pNode, const char* pPropName);

    MMArray* mSequences = nullptr;
    // Node address, then sequence id, then property name, leading to an MMBSequenceProperty.
    MMDictionary* mNodeSequences = nullptr;
    MMDictionary* mBaseValues = nullptr;
    // Only stored here; starting this sequence is left to the caller.
    int mAutoPlaySequenceId = 0;
    MMNode* mRootNode = nullptr;
    MMSize mRootContainerSize;
    // Retained only if it is also an MMObject, so change it through setDelegate.
    MMBAnimationManagerDelegate* mDelegate = nullptr;
    // Borrowed from mSequences, so a sequence must not leave the list while it plays.
    MMBSequence* mRunningSequence = nullptr;
    MMArray* mDocumentOutletNames = nullptr;
    MMArray* mDocumentOutletNodes = nullptr;
    MMArray* mDocumentCallbackNames = nullptr;
    MMArray* mDocumentCallbackNodes = nullptr;
    MMArray* mDocumentCallbackControlEvents = nullptr;
    MMArray* mKeyframeCallbacks = nullptr;
    MMDictionary* mKeyframeCallFuncs = nullptr;
    std::string mDocumentControllerName;
    bool jsControlled = false;
    // Not retained; it must stay valid while callbacks aimed at target 2 may be resolved.
    MMObject* mOwner = nullptr;
};

} // namespace extension
} // namespace marmot
