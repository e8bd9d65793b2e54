/*
 * Builds one timeline from JSON or from the binary form: its name, loop flag, unit time and nodes.
 * Both readers let a node load its keyframes and bind its widget before addNode takes it in,
 * passes on the unit time and updates the longest span. The total time is that span times the unit
 * time, so it is worked out again whenever either may have changed.
 */
#include "extensions/MarmotStudio/Action/ActionObject.h"

#include "extensions/MarmotStudio/Action/ActionNode.h"
#include "extensions/MarmotStudio/Json/MarmotValueText.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "marmot/cocoa/MMArray.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

ActionObject::ActionObject()
    : m_loop(false), m_fUnitTime(0.1f), m_actionNodeList(new MMArray()), m_fTotalTime(0), m_maxSpan(0)
{
    m_actionNodeList->init();
}

ActionObject::~ActionObject()
{
    MM_SAFE_RELEASE(m_actionNodeList);
}

void ActionObject::setName(const char* name)
{
    m_name = name ? name : "";
}

void ActionObject::setUnitTime(float fTime)
{
    m_fUnitTime = fTime;
    for (unsigned int i = 0; i < m_actionNodeList->count(); ++i)
        static_cast<ActionNode*>(m_actionNodeList->objectAtIndex(i))->setUnitTime(m_fUnitTime);
    m_fTotalTime = static_cast<float>(m_maxSpan) * m_fUnitTime;
}

void ActionObject::addNode(ActionNode* node)
{
    // Giving the node its unit time builds its spawn.
    node->setUnitTime(m_fUnitTime);
    m_actionNodeList->addObject(node);
    // Taken wide: the two ends of a node may lie more than the int range apart.
    const int64_t span = static_cast<int64_t>(node->getLastFrameIndex()) - node->getFirstFrameIndex();
    // The longest single node counts, not the stretch from the earliest to the latest keyframe of
    // all nodes. Spans of 5 to 20 and 0 to 10 give 15, which is 1.5 seconds at 0.1 per step.
    if (span > m_maxSpan) m_maxSpan = span;
    m_fTotalTime = static_cast<float>(m_maxSpan) * m_fUnitTime;
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, MMObject* root)
{
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    setName(json->getStringValue_json(dic, "name"));
    setLoop(json->getBooleanValue_json(dic, "loop"));
    // A JSON timeline without "unittime" runs at 0 seconds per step, as the tool's files expect.
    setUnitTime(json->getFloatValue_json(dic, "unittime"));
    const int nodeCount = json->getArrayCount_json(dic, "actionnodelist");
    for (int i = 0; i < nodeCount; ++i) {
        ActionNode* node = new ActionNode();
        node->initWithDictionary(json->getDictionaryFromArray_json(dic, "actionnodelist", i), root);
        // Has to follow the node's own loading, because addNode builds the spawn from its
        // keyframes and widget.
        addNode(node);
        node->release();
    }
}

void ActionObject::initWithBinary(MarmotLoader* loader, stExpMarmotNode* node, MMObject* root)
{
    stExpMarmotNode* nodeList = nullptr;
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count(); ++i) {
        std::string value = members.value(i);
        if (members.is(i, "name")) {
            setName(value.c_str());
        } else if (members.is(i, "loop")) {
            setLoop(valueToBool(value));
        } else if (members.is(i, "unittime")) {
            // Without this member a new timeline keeps the constructor's 0.1 seconds per step.
            setUnitTime(valueToFloat(value));
        } else if (members.is(i, "actionnodelist")) {
            nodeList = members.at(i);
        }
    }
    // Nodes come last so that they get the unit time wherever the file put it.
    MarmotChildren nodes(loader, nodeList);
    for (int i = 0; i < nodes.count(); ++i) {
        ActionNode* actionNode = new ActionNode();
        actionNode->initWithBinary(loader, nodes.at(i), root);
        addNode(actionNode);
        // The node list keeps its own reference, so the one from new ends here.
        actionNode->release();
    }
}

int ActionObject::valueToInt(std::string& value)
{
    return marmottext::toInt(value);
}

float ActionObject::valueToFloat(std::string& value)
{
    return marmottext::toFloat(value);
}

bool ActionObject::valueToBool(std::string& value)
{
    return marmottext::toBool(value);
}

}  // namespace extension
}  // namespace marmot
