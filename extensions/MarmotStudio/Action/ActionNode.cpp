/*
 * Loads one widget's keyframes, turns them into actions, and plays or poses the widget with them.
 * Either reader sorts the keyframes into one list per type and then looks up the widget by its
 * action tag; setUnitTime next builds the spawn, which playAction wraps in a new sequence for each
 * play. updateActionToTimeLine needs no spawn: it makes short-lived actions from the same lists
 * and sets their progress by hand. A destruction watch clears the widget pointer, which playing
 * and posing check before they act.
 */
#include "extensions/MarmotStudio/Action/ActionNode.h"

#include <vector>

#include "extensions/MarmotStudio/Action/ActionFadeFrame.h"
#include "extensions/MarmotStudio/Action/ActionMoveFrame.h"
#include "extensions/MarmotStudio/Action/ActionRotationFrame.h"
#include "extensions/MarmotStudio/Action/ActionScaleFrame.h"
#include "extensions/MarmotStudio/Action/ActionTintFrame.h"
#include "extensions/MarmotStudio/Json/MarmotValueText.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "marmot/actions/MMActionInterval.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMSpawn.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDestructionWatch.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

namespace {

// One hook serves all nodes. They bind while they load, so it has to be installed before a
// layout's timelines are read.
ActionTagSeeker s_actionTagSeeker = nullptr;

// The frames one keyframe record yields share its index and easing.
void addRecordFrame(ActionNode* node, ActionFrame* frame, int frameIndex, int easingType,
                    const std::vector<float>& easingParameter)
{
    frame->setFrameIndex(frameIndex);
    frame->setEasingType(easingType);
    frame->setEasingParameter(easingParameter);
    node->addFrame(frame);
    // The list holds the frame from here on, so the reference from new is given up here; callers
    // must not release the frame again.
    frame->release();
}

uint8_t lowByte(int value)
{
    // Values outside 0 to 255 wrap and are not clamped: 256 becomes 0, 300 becomes 44 and -1
    // becomes 255.
    return static_cast<uint8_t>(value & 0xFF);
}

// The time from one keyframe to a later one. A file may put two frame numbers
// more than the int range apart (-5 and 2147483647), so their difference is
// taken wide.
float stepTime(const ActionFrame* from, const ActionFrame* to, float unitTime)
{
    // Keyframes 10 and 25 at 0.1 seconds per step are 15 * 0.1 = 1.5 seconds apart. The cast on
    // the first index is enough, as it makes the whole subtraction run in double.
    return static_cast<float>(static_cast<double>(to->getFrameIndex()) - from->getFrameIndex()) * unitTime;
}

}  // namespace

ActionNode::ActionNode()
    : m_fUnitTime(0.1f),
      m_actionTag(0),
      m_object(nullptr),
      m_actionSpawn(nullptr),
      m_action(nullptr),
      m_frameArray(new MMArray()),
      m_frameArrayNum(kKeyframeMax)
{
    m_frameArray->init();
    // One list per keyframe type, in enum order, so the type number is the list's index. Types
    // without keyframes have an empty list too, which is why the loops below call count() without
    // a null check.
    for (int i = 0; i < m_frameArrayNum; ++i) m_frameArray->addObject(MMArray::create());
}

ActionNode::~ActionNode()
{
    // Must come before the node is gone, or the watch would later report the widget's end to a
    // deleted node.
    MMDestructionWatch<ActionNode>::unwatch(m_object, this);
    MM_SAFE_RELEASE(m_action);
    MM_SAFE_RELEASE(m_actionSpawn);
    MM_SAFE_RELEASE(m_frameArray);
}

ActionTagSeeker ActionNode::setActionTagSeeker(ActionTagSeeker seeker)
{
    // Handing back the old hook lets a caller put it back afterwards.
    ActionTagSeeker previous = s_actionTagSeeker;
    s_actionTagSeeker = seeker;
    return previous;
}

void ActionNode::initWithDictionary(const rapidjson::Value& dic, MMObject* root)
{
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    setActionTag(json->getIntValue_json(dic, "ActionTag"));
    const int frameCount = json->getArrayCount_json(dic, "actionframelist");
    for (int i = 0; i < frameCount; ++i) {
        const rapidjson::Value& record = json->getDictionaryFromArray_json(dic, "actionframelist", i);
        const int frameIndex = json->getIntValue_json(record, "frameid");
        const int easingType = json->getIntValue_json(record, "tweenType");
        std::vector<float> easingParameter;
        const int parameterCount = json->getArrayCount_json(record, "tweenParameter");
        for (int j = 0; j < parameterCount; ++j)
            easingParameter.push_back(json->getFloatValueFromArray_json(record, "tweenParameter", j, 0));

        // Each group of keys is tested by itself, so one record can yield up to five keyframes:
        // "positionx" and "opacity" with "frameid" 10 give a move and a fade, both at index 10.
        // The first key of a group decides; "positiony" alone makes no move.
        if (json->checkObjectExist_json(record, "positionx")) {
            ActionMoveFrame* frame = new ActionMoveFrame();
            frame->setPosition(MMPoint(json->getFloatValue_json(record, "positionx"),
                                       json->getFloatValue_json(record, "positiony")));
            addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
        }
        if (json->checkObjectExist_json(record, "scalex")) {
            ActionScaleFrame* frame = new ActionScaleFrame();
            frame->setScaleX(json->getFloatValue_json(record, "scalex"));
            frame->setScaleY(json->getFloatValue_json(record, "scaley"));
            addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
        }
        if (json->checkObjectExist_json(record, "rotation")) {
            ActionRotationFrame* frame = new ActionRotationFrame();
            frame->setRotation(json->getFloatValue_json(record, "rotation"));
            addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
        }
        if (json->checkObjectExist_json(record, "opacity")) {
            ActionFadeFrame* frame = new ActionFadeFrame();
            frame->setOpacity(json->getIntValue_json(record, "opacity"));
            addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
        }
        if (json->checkObjectExist_json(record, "colorr")) {
            ActionTintFrame* frame = new ActionTintFrame();
            frame->setColor(mmc3(lowByte(json->getIntValue_json(record, "colorr")),
                                 lowByte(json->getIntValue_json(record, "colorg")),
                                 lowByte(json->getIntValue_json(record, "colorb"))));
            addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
        }
    }
    initActionNodeFromRoot(root);
}

void ActionNode::initWithBinary(MarmotLoader* loader, stExpMarmotNode* node, MMObject* root)
{
    // A record completes a frame at the child that finishes it ("positiony" a move,
    // "colorr" a tint...), with the index and easing met so far. Index, easing, x and
    // scale x carry over from the node's earlier records; the rest starts afresh.
    int frameIndex = 0;
    int easingType = 0;
    // Example of the carry-over: after a record with "positionx" 30, one that holds only
    // "positiony" 50 moves to (30, 50).
    float positionX = 0;
    float scaleX = 1.0f;
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count(); ++i) {
        if (members.is(i, "ActionTag")) {
            setActionTag(valueToInt(members.value(i)));
        } else if (members.is(i, "actionframelist")) {
            MarmotChildren records(loader, members.at(i));
            for (int r = 0; r < records.count(); ++r) {
                std::vector<float> easingParameter;
                int red = 255;
                int green = 255;
                int blue = 255;
                MarmotChildren record(loader, records.at(r));
                for (int k = 0; k < record.count(); ++k) {
                    const std::string key = record.key(k);
                    if (key == "frameid") {
                        frameIndex = valueToInt(record.value(k));
                    } else if (key == "tweenType") {
                        easingType = valueToInt(record.value(k));
                    } else if (key == "tweenParameter") {
                        MarmotChildren parameters(loader, record.at(k));
                        // A second parameter list in the same record replaces the first instead of
                        // adding to it.
                        easingParameter.clear();
                        for (int p = 0; p < parameters.count(); ++p)
                            easingParameter.push_back(valueToFloat(parameters.value(p)));
                    } else if (key == "positionx") {
                        positionX = valueToFloat(record.value(k));
                    } else if (key == "positiony") {
                        ActionMoveFrame* frame = new ActionMoveFrame();
                        frame->setPosition(MMPoint(positionX, valueToFloat(record.value(k))));
                        addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
                    } else if (key == "scalex") {
                        scaleX = valueToFloat(record.value(k));
                    } else if (key == "scaley") {
                        ActionScaleFrame* frame = new ActionScaleFrame();
                        frame->setScaleX(scaleX);
                        frame->setScaleY(valueToFloat(record.value(k)));
                        addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
                    } else if (key == "rotation") {
                        ActionRotationFrame* frame = new ActionRotationFrame();
                        frame->setRotation(valueToFloat(record.value(k)));
                        addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
                    } else if (key == "opacity") {
                        ActionFadeFrame* frame = new ActionFadeFrame();
                        frame->setOpacity(valueToInt(record.value(k)));
                        addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
                    } else if (key == "colorb") {
                        blue = valueToInt(record.value(k));
                    } else if (key == "colorg") {
                        green = valueToInt(record.value(k));
                    } else if (key == "colorr") {
                        // Red closes the colour, so blue and green have to stand before it in the
                        // record; one that has not been met yet counts as 255.
                        red = valueToInt(record.value(k));
                        ActionTintFrame* frame = new ActionTintFrame();
                        frame->setColor(mmc3(lowByte(red), lowByte(green), lowByte(blue)));
                        addRecordFrame(this, frame, frameIndex, easingType, easingParameter);
                    }
                }
            }
        }
    }
    // Binding waits for the end of the loop because the tag may stand after the keyframes in the
    // file, and the lookup needs it.
    initActionNodeFromRoot(root);
}

void ActionNode::initActionNodeFromRoot(MMObject* root)
{
    if (root == nullptr || s_actionTagSeeker == nullptr) return;
    MMObject* widget = s_actionTagSeeker(root, m_actionTag);
    // When no widget matches, the present binding stays as it is.
    if (widget) setObject(widget);
}

void ActionNode::setUnitTime(float fTime)
{
    m_fUnitTime = fTime;
    // The step durations are baked into the spawn's actions, so a new unit time means building
    // them again.
    refreshActionProperty();
}

void ActionNode::setObject(MMObject* node)
{
    // Returning early keeps the same widget from being watched twice. Binding does not build the
    // spawn: if the unit time was set while there was no widget, call setUnitTime or
    // refreshActionProperty again before playAction.
    if (node == m_object) return;
    MMDestructionWatch<ActionNode>::unwatch(m_object, this);
    m_object = node;
    MMDestructionWatch<ActionNode>::watch(node, this);
}

MMNode* ActionNode::getActionNode()
{
    // The cast also gives null when there is no widget, so callers need just one check.
    return dynamic_cast<MMNode*>(m_object);
}

void ActionNode::addFrame(ActionFrame* frame)
{
    MMArray* frames = frame ? getFrames(frame->getFrameType()) : nullptr;
    // Keyframes are appended, not sorted. The step times, the first and last index and the search
    // in updateActionToTimeLine all count on them arriving in ascending index order.
    if (frames) frames->addObject(frame);
}

MMArray* ActionNode::getFrames(int frameType)
{
    if (frameType < 0 || frameType >= m_frameArrayNum) return nullptr;
    return static_cast<MMArray*>(m_frameArray->objectAtIndex(frameType));
}

MMSpawn* ActionNode::refreshActionProperty()
{
    if (m_object == nullptr) return nullptr;
    MMArray* sequences = MMArray::create();
    for (int n = 0; n < m_frameArrayNum; ++n) {
        MMArray* frames = getFrames(n);
        if (frames->count() == 0) continue;
        MMArray* actions = MMArray::create();
        ActionFrame* previous = nullptr;
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            // The first keyframe gets no duration, so the widget jumps to it; each later one takes
            // the time since its predecessor. Keyframes 5, 10 and 20 at 0.1 seconds per step give
            // durations of 0, 0.5 and 1.0 seconds.
            MMActionInterval* action = previous == nullptr
                ? frame->getAction(0)
                : frame->getAction(stepTime(previous, frame, m_fUnitTime), previous);
            if (action) actions->addObject(action);
            // Moves on even when the frame gave no action, so the next duration is still measured
            // from the direct neighbour in the list.
            previous = frame;
        }
        if (actions->count() > 0) sequences->addObject(MMSequence::create(actions));
    }
    MM_SAFE_RELEASE_NULL(m_actionSpawn);
    // The last play wraps the old spawn, so it is dropped along with it; isActionDoneOnce then
    // returns true until the next playAction.
    MM_SAFE_RELEASE_NULL(m_action);
    m_actionSpawn = sequences->count() > 0 ? MMSpawn::create(sequences) : nullptr;
    // create returns an autoreleased spawn, which has to be retained to last until a later
    // playAction.
    MM_SAFE_RETAIN(m_actionSpawn);
    return m_actionSpawn;
}

void ActionNode::playAction()
{
    if (m_object == nullptr || m_actionSpawn == nullptr) return;
    // A replay starts over: the previous play shares this spawn and must not drive it too.
    stopAction();
    // Only now, since stopAction needs m_action to know which action to stop.
    MM_SAFE_RELEASE_NULL(m_action);
    // The null ends the argument list. The new sequence is autoreleased, hence the retain that
    // follows.
    m_action = MMSequence::create(m_actionSpawn, nullptr);
    m_action->retain();
    runAction();
}

void ActionNode::runAction()
{
    MMNode* node = getActionNode();
    // Does nothing before the first playAction, as there is no sequence to run yet.
    if (node && m_action) node->runAction(m_action);
}

void ActionNode::stopAction()
{
    MMNode* node = getActionNode();
    if (node && m_action) node->stopAction(m_action);
}

bool ActionNode::isActionDoneOnce()
{
    return m_action == nullptr || m_action->isDone();
}

int ActionNode::getFirstFrameIndex()
{
    int first = 99999;
    bool any = false;
    for (int n = 0; n < m_frameArrayNum; ++n) {
        MMArray* frames = getFrames(n);
        if (frames->count() == 0) continue;
        any = true;
        // Looking at the head of each list is enough while the lists are in ascending order: moves
        // at 5 and 20 with fades at 0 and 10 give 0 here, and 20 in getLastFrameIndex.
        int index = static_cast<ActionFrame*>(frames->objectAtIndex(0))->getFrameIndex();
        if (index < first) first = index;
    }
    return any ? first : 0;
}

int ActionNode::getLastFrameIndex()
{
    int last = -1;
    bool any = false;
    for (int n = 0; n < m_frameArrayNum; ++n) {
        MMArray* frames = getFrames(n);
        if (frames->count() == 0) continue;
        any = true;
        int index = static_cast<ActionFrame*>(frames->lastObject())->getFrameIndex();
        if (index > last) last = index;
    }
    return any ? last : 0;
}

bool ActionNode::updateActionToTimeLine(float time)
{
    // Per keyframe type: a keyframe exactly at the time poses the widget there; else the
    // first keyframe after the time poses it between that keyframe and the one before
    // (or at that keyframe when it is the first). A type whose keyframes all come before
    // the time applies nothing.
    bool found = false;
    // Example with keyframes 10 and 20 at 0.1 seconds per step: time 1.5 lies past 1.0 and before
    // 2.0, so the duration is 1.0 and the progress (1.5 - 1.0) / 1.0 = 0.5.
    for (int n = 0; n < m_frameArrayNum; ++n) {
        MMArray* frames = getFrames(n);
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            const float frameTime = frame->getFrameIndex() * m_fUnitTime;
            if (frameTime == time) {
                easingToFrame(1.0f, 1.0f, nullptr, frame);
                found = true;
                break;
            }
            if (frameTime > time) {
                if (i == 0) {
                    easingToFrame(1.0f, 1.0f, nullptr, frame);
                    found = false;
                } else {
                    ActionFrame* previous = static_cast<ActionFrame*>(frames->objectAtIndex(i - 1));
                    const float duration = stepTime(previous, frame, m_fUnitTime);
                    // Puts the widget at the earlier keyframe first, so that the next action
                    // starts from there and not from whatever pose the widget was left in.
                    easingToFrame(duration, 1.0f, nullptr, previous);
                    // The duration is not zero here: the earlier keyframe lies before the time and
                    // this one after it, so their indexes differ.
                    easingToFrame(duration, (time - previous->getFrameIndex() * m_fUnitTime) / duration, previous,
                                  frame);
                    found = true;
                }
                break;
            }
        }
    }
    return found;
}

void ActionNode::easingToFrame(float duration, float delayTime, ActionFrame* srcFrame, ActionFrame* destFrame)
{
    MMActionInterval* action = destFrame ? destFrame->getAction(duration, srcFrame) : nullptr;
    MMNode* node = getActionNode();
    if (action == nullptr || node == nullptr) return;
    // The action is never handed to the node to run, so nothing goes on after this call. It has to
    // be started before update, which takes a progress where 1 is the end pose.
    action->startWithTarget(node);
    action->update(delayTime);
}

int ActionNode::valueToInt(const std::string& value)
{
    return marmottext::toInt(value);
}

float ActionNode::valueToFloat(const std::string& value)
{
    return marmottext::toFloat(value);
}

// Called by the destruction watch. The keyframes and the spawn stay, but with no widget
// playAction, stopAction and easingToFrame return without doing anything.
void ActionNode::watchedObjectDestroyed(MMObject* object)
{
    // Its memory is going: never touch it again.
    if (m_object == object) m_object = nullptr;
}

}  // namespace extension
}  // namespace marmot
