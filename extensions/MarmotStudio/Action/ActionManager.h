#pragma once
// Keeps the timelines of every widget layout loaded, under the layout's file
// name without its folders. The widget file readers hand each layout's action
// section to it once the layout is built. Main thread only.

#include "rapidjson/fwd.h"

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;
class MMDictionary;

namespace extension {

class MarmotLoader;
struct stExpMarmotNode;

class ActionManager : public MMObject {
public:
    // Made on the first call; kept for the life of the process (see purge).
    static ActionManager* shareManager();
    // Drops the instance and every timeline it holds (for tests and shutdown).
    static void purge();

    ActionManager();
    ~ActionManager() override;

    // Reads the "animation" section of a JSON layout; its timelines replace those stored
    // under the same layout key. Widgets are found under root.
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, MMObject* root);
    // The same for the binary form (note the order of the arguments).
    void initWithBinary(const char* file, MMObject* root, MarmotLoader* loader, stExpMarmotNode* node);

    // The timelines (ActionObject) of a layout in file order, or null (borrowed).
    MMArray* getActionList(const char* fileName);

    // The file name after its last "/".
    static std::string layoutKey(const char* fileName);

private:
    MMDictionary* m_pActionDic;
};

}  // namespace extension
}  // namespace marmot
