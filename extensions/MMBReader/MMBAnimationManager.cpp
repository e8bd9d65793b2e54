/*
 * Plays one timeline sequence at a time by translating stored keyframes into actions. Nodes, their
 * keyframes per sequence and their base values must be registered first, in tables keyed by node
 * address. Starting a sequence stops the old actions, puts animated properties at their first
 * frame, queues the remaining segments and returns untouched properties to their base values. The
 * root node carries a timed completion action and the callback and sound channels. Completion
 * clears the running sequence, tells the delegate and may start a chained sequence, which takes
 * the same path again.
 */
#include "extensions/MMBReader/MMBAnimationManager.h"

#include "extensions/MMBReader/MMBAnimationManagerDelegate.h"
#include "extensions/MMBReader/MMBEaseInstant.h"
#include "extensions/MMBReader/MMBKeyframe.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMBRelativePositioning.h"
#include "extensions/MMBReader/MMBRotateTo.h"
#include "extensions/MMBReader/MMBRotateXTo.h"
#include "extensions/MMBReader/MMBRotateYTo.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMBSequence.h"
#include "extensions/MMBReader/MMBSequenceProperty.h"
#include "extensions/MMBReader/MMBSetSpriteFrame.h"
#include "extensions/MMBReader/MMBSoundEffect.h"
#include "extensions/MMBReader/MMBValue.h"
#include "extensions/MMBReader/mmColor3BWapper.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMCallFuncN.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMEaseBackIn.h"
#include "marmot/actions/MMEaseBackInOut.h"
#include "marmot/actions/MMEaseBackOut.h"
#include "marmot/actions/MMEaseBounceIn.h"
#include "marmot/actions/MMEaseBounceInOut.h"
#include "marmot/actions/MMEaseBounceOut.h"
#include "marmot/actions/MMEaseElasticIn.h"
#include "marmot/actions/MMEaseElasticInOut.h"
#include "marmot/actions/MMEaseElasticOut.h"
#include "marmot/actions/MMEaseIn.h"
#include "marmot/actions/MMEaseInOut.h"
#include "marmot/actions/MMEaseOut.h"
#include "marmot/actions/MMFadeTo.h"
#include "marmot/actions/MMHide.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMShow.h"
#include "marmot/actions/MMSkewTo.h"
#include "marmot/actions/MMTintTo.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/support/mmUtils.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace marmot {
namespace extension {

namespace {

// The array is not autoreleased: the caller owns the reference from new, which the manager gives
// back in its destructor.
MMArray* newArray()
{
    MMArray* a = new MMArray();
    a->init();
    return a;
}

// Element i of a two-float keyframe value; 0 when the value has another form.
float floatAt(MMObject* value, unsigned int i)
{
    MMArray* arr = dynamic_cast<MMArray*>(value);
    // The count is checked before indexing, so a one-element array gives 0 for i = 1.
    if (!arr || arr->count() <= i) return 0.0f;
    MMBValue* v = dynamic_cast<MMBValue*>(arr->objectAtIndex(i));
    return v ? v->getFloatValue() : 0.0f;
}

} // namespace

MMBAnimationManager::MMBAnimationManager()
{
    // A virtual call from a constructor stays in this class, so an override of init in a subclass
    // does not run here.
    init();
}

// Each container created here is held by one owned reference, so a container added here also needs
// a release in the destructor.
bool MMBAnimationManager::init()
{
    mSequences = newArray();
    mNodeSequences = new MMDictionary();
    mBaseValues = new MMDictionary();
    mDocumentOutletNames = newArray();
    mDocumentOutletNodes = newArray();
    mDocumentCallbackNames = newArray();
    mDocumentCallbackNodes = newArray();
    mDocumentCallbackControlEvents = newArray();
    mKeyframeCallbacks = newArray();
    mKeyframeCallFuncs = new MMDictionary();
    return true;
}

MMBAnimationManager::~MMBAnimationManager()
{
    mNodeSequences->release();
    mBaseValues->release();
    mSequences->release();
    mDocumentOutletNames->release();
    mDocumentOutletNodes->release();
    mDocumentCallbackNames->release();
    mDocumentCallbackNodes->release();
    mDocumentCallbackControlEvents->release();
    mKeyframeCallbacks->release();
    mKeyframeCallFuncs->release();
    mRootNode = nullptr;
    // Goes through the setter so that a reference taken on the delegate is given back.
    setDelegate(nullptr);
}

void MMBAnimationManager::addDocumentCallbackNode(MMNode* node)
{
    mDocumentCallbackNodes->addObject(node);
}

void MMBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    mDocumentCallbackNames->addObject(MMString::create(name));
}

void MMBAnimationManager::addDocumentCallbackControlEvents(unsigned int eventType)
{
    // The event mask is stored as a signed integer, so a reader has to cast it back to unsigned.
    mDocumentCallbackControlEvents->addObject(MMInteger::create(static_cast<int>(eventType)));
}

void MMBAnimationManager::addDocumentOutletNode(MMNode* node)
{
    mDocumentOutletNodes->addObject(node);
}

void MMBAnimationManager::addDocumentOutletName(const std::string& name)
{
    mDocumentOutletNames->addObject(MMString::create(name));
}

const MMSize& MMBAnimationManager::getContainerSize(MMNode* pNode)
{
    return pNode ? pNode->getContentSize() : mRootContainerSize;
}

void MMBAnimationManager::addNode(MMNode* pNode, MMDictionary* pSeq)
{
    // The key is the node's address, which playback casts back to a pointer and calls. The node
    // must therefore stay alive as long as its entry does. pSeq maps a sequence id to a second
    // dictionary, from property name to MMBSequenceProperty.
    mNodeSequences->setObject(pSeq, reinterpret_cast<intptr_t>(pNode));
}

// Base values sit two levels deep, first by node address and then by property name. The inner
// dictionary is made when a node gets its first value.
void MMBAnimationManager::setBaseValue(MMObject* pValue, MMNode* pNode, const char* pPropName)
{
    MMDictionary* props = static_cast<MMDictionary*>(mBaseValues->objectForKey(reinterpret_cast<intptr_t>(pNode)));
    if (!props) {
        props = MMDictionary::create();
        mBaseValues->setObject(props, reinterpret_cast<intptr_t>(pNode));
    }
    props->setObject(pValue, pPropName);
}

// Gives null both for a node without base values and for a property that was not set on it.
MMObject* MMBAnimationManager::getBaseValue(MMNode* pNode, const char* pPropName)
{
    MMDictionary* props = static_cast<MMDictionary*>(mBaseValues->objectForKey(reinterpret_cast<intptr_t>(pNode)));
    return props ? props->objectForKey(pPropName) : nullptr;
}

// Hands all timeline data of one node to another, so that later playback drives toNode. Actions
// already running on fromNode are not touched.
void MMBAnimationManager::moveAnimationsFromNode(MMNode* fromNode, MMNode* toNode)
{
    const intptr_t from = reinterpret_cast<intptr_t>(fromNode);
    const intptr_t to = reinterpret_cast<intptr_t>(toNode);
    if (MMObject* baseValue = mBaseValues->objectForKey(from)) {
        // Stored under the new key before the old one is removed, so the table refers to the
        // object throughout and removal does not drop its last entry.
        mBaseValues->setObject(baseValue, to);
        mBaseValues->removeObjectForKey(from);
    }
    if (MMObject* seqs = mNodeSequences->objectForKey(from)) {
        mNodeSequences->setObject(seqs, to);
        mNodeSequences->removeObjectForKey(from);
    }
}

// Linear search in list order: with duplicate ids the first sequence wins, and an unknown id gives
// null.
MMBSequence* MMBAnimationManager::getSequence(int nSequenceId)
{
    for (unsigned int i = 0; i < mSequences->count(); ++i) {
        MMBSequence* seq = static_cast<MMBSequence*>(mSequences->objectAtIndex(i));
        if (seq->getSequenceId() == nSequenceId) return seq;
    }
    return nullptr;
}

// Keyframes carry only the two coordinates, so the unit always comes from the base value. With a
// base value of {50, 25, 1} the result is 1; with only two elements it is 0. Base values therefore
// have to be registered before a position or scale is applied.
int MMBAnimationManager::baseUnit(MMNode* pNode, const char* pPropName)
{
    MMArray* base = dynamic_cast<MMArray*>(getBaseValue(pNode, pPropName));
    if (!base || base->count() < 3) return 0;
    MMBValue* unit = dynamic_cast<MMBValue*>(base->objectAtIndex(2));
    return unit ? unit->getIntValue() : 0;
}

// Builds the action that leads to the value of pKeyframe1; the value of pKeyframe0 is not read,
// since the node is expected to be there already. Gives null when the property is unknown or when
// a color or frame value has the wrong type, so callers must check.
MMActionInterval* MMBAnimationManager::getAction(MMBKeyframe* pKeyframe0, MMBKeyframe* pKeyframe1, const char* pPropName,
                                                 MMNode* pNode)
{
    // Keyframes at 0.5 and 1.25 seconds give an action of 0.75 seconds. Without a first keyframe
    // the time counts from zero, so the second keyframe's time is the whole duration.
    const float duration = pKeyframe1->getTime() - (pKeyframe0 ? pKeyframe0->getTime() : 0.0f);
    MMObject* value = pKeyframe1->getValue();
    // Null when the value is not an MMBValue; the numeric branches below then fall back to 0.
    MMBValue* box = dynamic_cast<MMBValue*>(value);

    if (std::strcmp(pPropName, "rotationX") == 0) {
        return MMBRotateXTo::create(duration, box ? box->getFloatValue() : 0.0f);
    } else if (std::strcmp(pPropName, "rotationY") == 0) {
        return MMBRotateYTo::create(duration, box ? box->getFloatValue() : 0.0f);
    } else if (std::strcmp(pPropName, "rotation") == 0) {
        return MMBRotateTo::create(duration, box ? box->getFloatValue() : 0.0f);
    } else if (std::strcmp(pPropName, "opacity") == 0) {
        return MMFadeTo::create(duration, box ? box->getByteValue() : 0);
    } else if (std::strcmp(pPropName, "color") == 0) {
        mmColor3BWapper* color = dynamic_cast<mmColor3BWapper*>(value);
        if (!color) return nullptr;
        mmColor3B c = color->getColor();
        return MMTintTo::create(duration, c.r, c.g, c.b);
    } else if (std::strcmp(pPropName, "visible") == 0) {
        // Visibility cannot be interpolated: the node keeps its old state for the whole segment
        // and switches at the end. The casts give both branches of the conditional one common
        // pointer type.
        MMFiniteTimeAction* change = (box && box->getBoolValue()) ? static_cast<MMFiniteTimeAction*>(MMShow::create())
                                                                  : static_cast<MMFiniteTimeAction*>(MMHide::create());
        return MMSequence::createWithTwoActions(MMDelayTime::create(duration), change);
    } else if (std::strcmp(pPropName, "displayFrame") == 0) {
        MMSpriteFrame* frame = dynamic_cast<MMSpriteFrame*>(value);
        if (!frame) return nullptr;
        // Like visibility, the frame changes only once the segment's time has passed.
        return MMSequence::createWithTwoActions(MMDelayTime::create(duration), MMBSetSpriteFrame::create(frame));
    } else if (std::strcmp(pPropName, "position") == 0) {
        const int type = baseUnit(pNode, pPropName);
        // A node without a parent is measured against the root container size.
        MMSize containerSize = getContainerSize(pNode->getParent());
        bool inRange = true;
        MMPoint absPos =
            getAbsolutePosition(MMPoint(floatAt(value, 0), floatAt(value, 1)), type, containerSize, pPropName, &inRange);
        // Only logged: the move is still created, with whatever position the conversion returned.
        if (!inRange) MMLog("MMBReader: a position keyframe is a percent outside the range of int");
        return MMMoveTo::create(duration, absPos);
    } else if (std::strcmp(pPropName, "scale") == 0) {
        const int type = baseUnit(pNode, pPropName);
        float x = floatAt(value, 0);
        float y = floatAt(value, 1);
        // With unit 1 the scale follows the resolution scale: at a resolution scale of 2, a
        // keyframe of 1.5 becomes 3. Other units use the keyframe's numbers as they are.
        if (type == 1) {
            x *= MMBReader::getResolutionScale();
            y *= MMBReader::getResolutionScale();
        }
        return MMScaleTo::create(duration, x, y);
    } else if (std::strcmp(pPropName, "skew") == 0) {
        return MMSkewTo::create(duration, floatAt(value, 0), floatAt(value, 1));
    }
    MMLog("MMBReader: Failed to create animation for property: %s", pPropName);
    return nullptr;
}

// Brings one property to a value, either over fTweenDuration or at once when that is zero or less.
// The timed way reuses getAction; the immediate way has its own branch per property, so a new
// property needs support in both places.
void MMBAnimationManager::setAnimatedProperty(const char* pPropName, MMNode* pNode, MMObject* pValue, float fTweenDuration)
{
    if (fTweenDuration > 0) {
        MMBKeyframe* kf = new MMBKeyframe();
        kf->autorelease();
        kf->setValue(pValue);
        // The keyframe's time is the tween length, because getAction gets no earlier keyframe to
        // subtract. A tween of 0.25 thus gives an action of 0.25 seconds.
        kf->setTime(fTweenDuration);
        kf->setEasingType(1);
        if (MMActionInterval* tweenAction = getAction(nullptr, kf, pPropName, pNode)) pNode->runAction(tweenAction);
        return;
    }

    MMBValue* box = dynamic_cast<MMBValue*>(pValue);
    if (std::strcmp(pPropName, "position") == 0) {
        // Uses the same unit and container lookup as the timed move, so a position lands on the
        // same spot either way.
        const int type = baseUnit(pNode, pPropName);
        MMSize containerSize = getContainerSize(pNode->getParent());
        bool inRange = true;
        pNode->setPosition(getAbsolutePosition(MMPoint(floatAt(pValue, 0), floatAt(pValue, 1)), type, containerSize,
                                               pPropName, &inRange));
        if (!inRange) MMLog("MMBReader: a position is a percent outside the range of int");
    } else if (std::strcmp(pPropName, "scale") == 0) {
        setRelativeScale(pNode, floatAt(pValue, 0), floatAt(pValue, 1), baseUnit(pNode, pPropName), pPropName);
    } else if (std::strcmp(pPropName, "skew") == 0) {
        pNode->setSkewX(floatAt(pValue, 0));
        pNode->setSkewY(floatAt(pValue, 1));
    } else if (std::strcmp(pPropName, "rotation") == 0) {
        pNode->setRotation(box ? box->getFloatValue() : 0.0f);
    } else if (std::strcmp(pPropName, "rotationX") == 0) {
        pNode->setRotationX(box ? box->getFloatValue() : 0.0f);
    } else if (std::strcmp(pPropName, "rotationY") == 0) {
        pNode->setRotationY(box ? box->getFloatValue() : 0.0f);
    } else if (std::strcmp(pPropName, "opacity") == 0) {
        // Nodes that do not implement the protocol are skipped silently, as are nodes that are not
        // sprites in the frame branch.
        if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(pNode)) rgba->setOpacity(box ? box->getByteValue() : 0);
    } else if (std::strcmp(pPropName, "displayFrame") == 0) {
        MMSprite* sprite = dynamic_cast<MMSprite*>(pNode);
        MMSpriteFrame* frame = dynamic_cast<MMSpriteFrame*>(pValue);
        if (sprite && frame) sprite->setDisplayFrame(frame);
    } else if (std::strcmp(pPropName, "color") == 0) {
        MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(pNode);
        mmColor3BWapper* color = dynamic_cast<mmColor3BWapper*>(pValue);
        if (rgba && color) rgba->setColor(color->getColor());
    } else if (std::strcmp(pPropName, "visible") == 0) {
        // A value of another form hides the node, matching the timed branch in getAction.
        pNode->setVisible(box ? box->getBoolValue() : false);
    } else {
        MMLog("unsupported property name is %s", pPropName);
    }
}

// Puts the property where the sequence begins: at its first keyframe, or at the base value if it
// has no keyframes. A missing value leaves the node unchanged. The first keyframe's own time is
// not used here; runAction waits for it.
void MMBAnimationManager::setFirstFrame(MMNode* pNode, MMBSequenceProperty* pSeqProp, float fTweenDuration)
{
    MMArray* keyframes = pSeqProp->getKeyframes();
    if (keyframes->count() == 0) {
        MMObject* baseValue = getBaseValue(pNode, pSeqProp->getName());
        if (baseValue) setAnimatedProperty(pSeqProp->getName(), pNode, baseValue, fTweenDuration);
    } else {
        MMBKeyframe* keyframe = static_cast<MMBKeyframe*>(keyframes->objectAtIndex(0));
        if (keyframe->getValue()) setAnimatedProperty(pSeqProp->getName(), pNode, keyframe->getValue(), fTweenDuration);
    }
}

// Wraps an action in the easing chosen by a keyframe. The numbers are the stored easing types, so
// the cases must keep their values.
MMActionInterval* MMBAnimationManager::getEaseAction(MMActionInterval* pAction, int nEasingType, float fEasingOpt)
{
    // Sequences come from the visibility and frame branches of getAction, a delay followed by an
    // instant change. They have nothing to interpolate, so easing is left off.
    if (dynamic_cast<MMSequence*>(pAction)) return pAction;
    switch (nEasingType) {
    case 0:
        return MMBEaseInstant::create(pAction);
    // Type 1 is linear and needs no wrapper.
    case 1:
        return pAction;
    // Types 2 to 7 use the keyframe's easing option; the bounce and back types below take no
    // parameter.
    case 2:
        return MMEaseIn::create(pAction, fEasingOpt);
    case 3:
        return MMEaseOut::create(pAction, fEasingOpt);
    case 4:
        return MMEaseInOut::create(pAction, fEasingOpt);
    case 5:
        return MMEaseElasticIn::create(pAction, fEasingOpt);
    case 6:
        return MMEaseElasticOut::create(pAction, fEasingOpt);
    case 7:
        return MMEaseElasticInOut::create(pAction, fEasingOpt);
    case 8:
        return MMEaseBounceIn::create(pAction);
    case 9:
        return MMEaseBounceOut::create(pAction);
    case 10:
        return MMEaseBounceInOut::create(pAction);
    case 11:
        return MMEaseBackIn::create(pAction);
    case 12:
        return MMEaseBackOut::create(pAction);
    case 13:
        return MMEaseBackInOut::create(pAction);
    default:
        MMLog("MMBReader: Unkown easing type %d", nEasingType);
        // An unknown type still plays, without easing, so the segment keeps its length.
        return pAction;
    }
}

void MMBAnimationManager::runAction(MMNode* pNode, MMBSequenceProperty* pSeqProp, float fTweenDuration)
{
    MMArray* keyframes = pSeqProp->getKeyframes();
    const unsigned int numKeyframes = keyframes->count();
    // A single keyframe has no segment; setFirstFrame has already applied its value.
    if (numKeyframes < 2) return;

    MMArray* actions = MMArray::create();
    MMBKeyframe* first = static_cast<MMBKeyframe*>(keyframes->objectAtIndex(0));
    const float timeFirst = first->getTime() + fTweenDuration;
    // Leaves time for the tween into the first frame and for the gap before the first keyframe.
    if (timeFirst > 0) actions->addObject(MMDelayTime::create(timeFirst));

    for (unsigned int i = 0; i + 1 < numKeyframes; ++i) {
        MMBKeyframe* kf0 = static_cast<MMBKeyframe*>(keyframes->objectAtIndex(i));
        MMBKeyframe* kf1 = static_cast<MMBKeyframe*>(keyframes->objectAtIndex(i + 1));
        MMActionInterval* action = getAction(kf0, kf1, pSeqProp->getName(), pNode);
        if (action) {
            // The easing belongs to the keyframe that starts the segment, so the last keyframe's
            // easing has no effect.
            action = getEaseAction(action, kf0->getEasingType(), kf0->getEasingOpt());
            actions->addObject(action);
        }
    }
    // Each property gets a sequence of its own, so several properties of one node animate side by
    // side.
    if (actions->count() > 0) pNode->runAction(MMSequence::create(actions));
}

// Turns the channel's keyframes into delays and calls in time order. Keyframe times are absolute,
// so each delay is the gap to the keyframe before: times of 0.5, 0.5 and 2 give a delay of 0.5,
// two calls in a row, then a delay of 1.5 and the third call.
MMObject* MMBAnimationManager::actionForCallbackChannel(MMBSequenceProperty* channel)
{
    float lastKeyframeTime = 0;
    MMArray* actions = MMArray::create();
    MMArray* keyframes = channel->getKeyframes();
    for (unsigned int i = 0; i < keyframes->count(); ++i) {
        MMBKeyframe* keyframe = static_cast<MMBKeyframe*>(keyframes->objectAtIndex(i));
        const float timeSinceLastKeyframe = keyframe->getTime() - lastKeyframeTime;
        // Updated, and the delay added, before the value is checked: a keyframe that is skipped
        // below still takes its time and later ones stay in place.
        lastKeyframeTime = keyframe->getTime();
        if (timeSinceLastKeyframe > 0) actions->addObject(MMDelayTime::create(timeSinceLastKeyframe));

        MMArray* keyVal = dynamic_cast<MMArray*>(keyframe->getValue());
        // A callback value holds the selector name and the target number, both read as strings.
        if (!keyVal || keyVal->count() < 2) continue;
        std::string selectorName = static_cast<MMString*>(keyVal->objectAtIndex(0))->getCString();
        const int selectorTarget = mmTextToInt(static_cast<MMString*>(keyVal->objectAtIndex(1))->getCString());

        if (jsControlled) {
            // The lookup key joins target and name: target 1 and the name onHit give "1:onHit".
            // Entries in mKeyframeCallFuncs must be stored under exactly this form.
            MMString* key = MMString::createWithFormat("%d:%s", selectorTarget, selectorName.c_str());
            MMObject* callback = mKeyframeCallFuncs->objectForKey(key->getCString());
            if (callback) {
                // The stored action stays in the dictionary as a template. Each use gets a copy,
                // so the same callback can occur at several keyframes or in a later run.
                MMObject* copy = callback->copy();
                // Balances the reference that copy returns.
                copy->autorelease();
                actions->addObject(copy);
            }
            continue;
        }

        MMObject* target = nullptr;
        // Target 1 is the root node and 2 the owner; another number leaves the target null and the
        // keyframe is skipped.
        if (selectorTarget == 1) {
            target = mRootNode;
        } else if (selectorTarget == 2) {
            target = mOwner;
        }
        if (!target || selectorName.empty()) continue;
        // The target itself turns the name into a member function. A target that is no resolver,
        // or that returns no function, adds no call.
        if (MMBSelectorResolver* resolver = dynamic_cast<MMBSelectorResolver*>(target)) {
            SEL_CallFuncN selCallFunc = resolver->onResolveCCBCCCallFuncSelector(target, selectorName.c_str());
            if (selCallFunc) actions->addObject(MMCallFuncN::create(target, selCallFunc));
        }
    }
    // Gives null for a channel without usable keyframes, which the caller takes as nothing to run.
    if (actions->count() < 1) return nullptr;
    return MMSequence::create(actions);
}

// Works like the callback channel, with the same conversion from absolute times to gaps, but each
// keyframe adds a sound effect.
MMObject* MMBAnimationManager::actionForSoundChannel(MMBSequenceProperty* channel)
{
    float lastKeyframeTime = 0;
    MMArray* actions = MMArray::create();
    MMArray* keyframes = channel->getKeyframes();
    for (unsigned int i = 0; i < keyframes->count(); ++i) {
        MMBKeyframe* keyframe = static_cast<MMBKeyframe*>(keyframes->objectAtIndex(i));
        const float timeSinceLastKeyframe = keyframe->getTime() - lastKeyframeTime;
        lastKeyframeTime = keyframe->getTime();
        if (timeSinceLastKeyframe > 0) actions->addObject(MMDelayTime::create(timeSinceLastKeyframe));

        MMArray* keyVal = dynamic_cast<MMArray*>(keyframe->getValue());
        // The value lists the sound file, pitch, pan and gain in this order, all as strings. A
        // shorter value adds no sound, though its delay has already been added.
        if (!keyVal || keyVal->count() < 4) continue;
        std::string soundFile = static_cast<MMString*>(keyVal->objectAtIndex(0))->getCString();
        // atof gives 0 for text that is not a number.
        const float pitch = static_cast<float>(std::atof(static_cast<MMString*>(keyVal->objectAtIndex(1))->getCString()));
        const float pan = static_cast<float>(std::atof(static_cast<MMString*>(keyVal->objectAtIndex(2))->getCString()));
        const float gain = static_cast<float>(std::atof(static_cast<MMString*>(keyVal->objectAtIndex(3))->getCString()));
        actions->addObject(MMBSoundEffect::actionWithSoundFile(soundFile, pitch, pan, gain));
    }
    if (actions->count() < 1) return nullptr;
    return MMSequence::create(actions);
}

// Starts a sequence on all registered nodes, blending from their current state over
// fTweenDuration. An unknown id starts no timeline, but it still stops the nodes and returns their
// properties to the base values.
void MMBAnimationManager::runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration)
{
    // Also removes the completion action and both channels of the sequence played before, so an
    // interrupted sequence does not report completion.
    if (mRootNode) mRootNode->stopAllActions();

    MMDictElement* pElement = nullptr;
    MMDICT_FOREACH(mNodeSequences, pElement)
    {
        MMNode* node = reinterpret_cast<MMNode*>(pElement->getIntKey());
        // Has to come before this node's new actions are added, or it would stop them as well.
        node->stopAllActions();

        MMDictionary* seqs = static_cast<MMDictionary*>(pElement->getObject());
        // Null when this node has no keyframes in the sequence; then every one of its base values
        // is applied below.
        MMDictionary* seqNodeProps = static_cast<MMDictionary*>(seqs->objectForKey(nSeqId));
        std::set<std::string> seqNodePropNames;
        if (seqNodeProps) {
            MMDictElement* pElement1 = nullptr;
            MMDICT_FOREACH(seqNodeProps, pElement1)
            {
                // Collects the names handled here, so that the loop over base values does not
                // overwrite an animated property.
                seqNodePropNames.insert(pElement1->getStrKey());
                MMBSequenceProperty* seqProp = static_cast<MMBSequenceProperty*>(pElement1->getObject());
                // The first frame is set before the segments are queued: with a tween both run as
                // separate actions, and the delay in runAction lets the tween finish first.
                setFirstFrame(node, seqProp, fTweenDuration);
                runAction(node, seqProp, fTweenDuration);
            }
        }

        // Whatever this sequence leaves alone returns to its layout value.
        MMDictionary* nodeBaseValues = static_cast<MMDictionary*>(mBaseValues->objectForKey(pElement->getIntKey()));
        if (nodeBaseValues) {
            MMDictElement* pElement2 = nullptr;
            MMDICT_FOREACH(nodeBaseValues, pElement2)
            {
                if (seqNodePropNames.count(pElement2->getStrKey())) continue;
                if (MMObject* value = pElement2->getObject()) {
                    setAnimatedProperty(pElement2->getStrKey(), node, value, fTweenDuration);
                }
            }
        }
    }

    // The root's own actions are added only after the loop. The root may be a registered node too,
    // and the stopAllActions in the loop would otherwise remove them.
    MMBSequence* seq = getSequence(nSeqId);
    if (seq && mRootNode) {
        // The end is timed by the sequence's duration, not by its last keyframe. A duration of 2
        // with a tween of 0.25 reports completion after 2.25 seconds.
        MMFiniteTimeAction* completeAction = MMSequence::createWithTwoActions(
            MMDelayTime::create(seq->getDuration() + fTweenDuration),
            MMCallFunc::create(this, callfunc_selector(MMBAnimationManager::sequenceCompleted)));
        mRootNode->runAction(completeAction);

        if (seq->getCallbackChannel()) {
            if (MMAction* action = static_cast<MMAction*>(actionForCallbackChannel(seq->getCallbackChannel()))) {
                mRootNode->runAction(action);
            }
        }
        if (seq->getSoundChannel()) {
            if (MMAction* action = static_cast<MMAction*>(actionForSoundChannel(seq->getSoundChannel()))) {
                mRootNode->runAction(action);
            }
        }
    }
    // Becomes null for an unknown id, which makes sequenceCompleted return at once.
    mRunningSequence = seq;
}

// Called by the completion action on the root node. It reads all it needs from the running
// sequence before clearing it.
void MMBAnimationManager::sequenceCompleted()
{
    if (!mRunningSequence) return;
    // Copied, so the text passed to the delegate does not depend on the sequence object.
    const std::string runningSequenceName = mRunningSequence->getName();
    const int nextSeqId = mRunningSequence->getChainedSequenceId();
    // Cleared before the delegate is called, so a sequence that the delegate starts is not wiped
    // out afterwards.
    mRunningSequence = nullptr;

    if (mDelegate) mDelegate->onSequenceCompleted(runningSequenceName.c_str());
    // An id of -1 means no successor. The chained sequence starts without a tween, so its first
    // frame applies immediately. A sequence chained to itself loops.
    if (nextSeqId != -1) runAnimationsForSequenceIdTweenDuration(nextSeqId, 0);
}

// The delegate interface has no reference counting, so a reference is held only if the object is
// also an MMObject. Any other delegate must outlive the manager or be unset first.
void MMBAnimationManager::setDelegate(MMBAnimationManagerDelegate* pDelegate)
{
    MMObject* oldObject = dynamic_cast<MMObject*>(mDelegate);
    MMObject* newObject = dynamic_cast<MMObject*>(pDelegate);
    // Retained before the old one is released, so setting the same delegate again cannot destroy
    // it in between.
    if (newObject) newObject->retain();
    if (oldObject) oldObject->release();
    mDelegate = pDelegate;
}

} // namespace extension
} // namespace marmot
