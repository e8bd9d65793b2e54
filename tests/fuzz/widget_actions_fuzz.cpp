// Feeds arbitrary bytes to the reader of the widget files' timelines (their
// "animation" section): JSON text when the first byte is even, the binary
// container when it is odd. The timelines it reads pose and play the widgets
// they name (nodes tagged 0 to 3) over their whole span.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/Action/ActionNode.h"
#include "extensions/MarmotStudio/Action/ActionObject.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "rapidjson/document.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

MMObject* childByTag(MMObject* root, int tag)
{
    MMNode* node = static_cast<MMNode*>(root);
    return tag == 0 ? node : node->getChildByTag(tag);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const bool seeker = (ActionNode::setActionTagSeeker(&childByTag), true);
    (void)seeker;
    MMNode* root = MMNode::create();
    for (int tag = 1; tag <= 3; ++tag) root->addChild(MMNode::create(), 0, tag);

    ActionManager* manager = ActionManager::shareManager();
    std::vector<char> bytes(data + 1, data + size);
    if (data[0] & 1) {
        MarmotLoader loader;
        if (!bytes.empty() && loader.ReadMarmotBinBuff(bytes.data(), bytes.size())) {
            manager->initWithBinary("fuzz.csb", root, &loader, loader.GetRootMarmotNode());
        }
    } else {
        bytes.push_back('\0');
        rapidjson::Document doc;
        doc.Parse(bytes.data());
        if (!doc.HasParseError()) manager->initWithDictionary("fuzz.json", doc, root);
    }

    for (const char* file : {"fuzz.csb", "fuzz.json"}) {
        MMArray* timelines = manager->getActionList(file);
        for (unsigned int i = 0; timelines && i < timelines->count(); ++i) {
            ActionObject* timeline = static_cast<ActionObject*>(timelines->objectAtIndex(i));
            MMArray* nodes = timeline->getActionNodeList();
            for (unsigned int n = 0; nodes && n < nodes->count(); ++n) {
                ActionNode* node = static_cast<ActionNode*>(nodes->objectAtIndex(n));
                for (float t = 0; t <= 1.0f; t += 0.25f) node->updateActionToTimeLine(timeline->getTotalTime() * t);
                node->playAction();
                node->stopAction();
            }
        }
    }
    ActionManager::purge();
    MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
