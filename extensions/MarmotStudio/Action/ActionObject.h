#pragma once
// One named timeline of a widget layout: an action node per animated widget.

#include "rapidjson/fwd.h"

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;

namespace extension {

class ActionNode;
class MarmotLoader;
struct stExpMarmotNode;

class ActionObject : public MMObject {
public:
    ActionObject();
    ~ActionObject() override;

    void setName(const char* name);
    const char* getName() const { return m_name.c_str(); }
    // Stored only; nothing plays a timeline as a whole.
    void setLoop(bool bLoop) { m_loop = bLoop; }
    bool getLoop() const { return m_loop; }
    // Seconds per keyframe step, handed to every node (which rebuilds its spawn).
    void setUnitTime(float fTime);
    float getUnitTime() const { return m_fUnitTime; }
    // The largest node span (last minus first keyframe index, at least 0) times the unit time.
    float getTotalTime() const { return m_fTotalTime; }
    // The action nodes in file order (borrowed).
    MMArray* getActionNodeList() const { return m_actionNodeList; }

    // Reads a JSON timeline record; nodes bind to widgets under root.
    void initWithDictionary(const rapidjson::Value& dic, MMObject* root);
    // Reads the binary form (a missing "unittime" keeps 0.1).
    void initWithBinary(MarmotLoader* loader, stExpMarmotNode* node, MMObject* root);

    int valueToInt(std::string& value);
    float valueToFloat(std::string& value);
    bool valueToBool(std::string& value);

private:
    void addNode(ActionNode* node);

    std::string m_name;
    bool m_loop;
    float m_fUnitTime;
    MMArray* m_actionNodeList;
    float m_fTotalTime;
    int64_t m_maxSpan;  // in frames; wide, see addNode
};

}  // namespace extension
}  // namespace marmot
