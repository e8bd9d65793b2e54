/*
 * Collects the timelines of a layout, read from JSON or from the binary form, into one list and
 * files that list in a dictionary under the layout's bare file name. Both readers fill the whole
 * list before they store it, so a reload under the same key swaps the old list for the new one.
 * Storing and lookup derive the key in the same way, so a caller may pass a path or just the file
 * name.
 */
#include "extensions/MarmotStudio/Action/ActionManager.h"

#include "extensions/MarmotStudio/Action/ActionObject.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

namespace {
ActionManager* s_sharedActionManager = nullptr;
}  // namespace

ActionManager* ActionManager::shareManager()
{
    if (s_sharedActionManager == nullptr) s_sharedActionManager = new ActionManager();
    return s_sharedActionManager;
}

void ActionManager::purge()
{
    // The pointer is cleared too, so the next shareManager starts with a new, empty manager.
    MM_SAFE_RELEASE_NULL(s_sharedActionManager);
}

ActionManager::ActionManager() : m_pActionDic(new MMDictionary()) {}

ActionManager::~ActionManager()
{
    m_pActionDic->removeAllObjects();
    m_pActionDic->release();
}

std::string ActionManager::layoutKey(const char* fileName)
{
    // A null name gives the empty key; "ui/menu/main.json" has its last slash at 7, so its key is
    // "main.json".
    std::string path = fileName ? fileName : "";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ActionManager::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, MMObject* root)
{
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    MMArray* actionList = MMArray::create();
    const int count = json->getArrayCount_json(dic, "actionlist");
    for (int i = 0; i < count; ++i) {
        ActionObject* action = new ActionObject();
        action->initWithDictionary(json->getDictionaryFromArray_json(dic, "actionlist", i), root);
        actionList->addObject(action);
        action->release();
    }
    m_pActionDic->setObject(actionList, layoutKey(jsonName));
}

void ActionManager::initWithBinary(const char* file, MMObject* root, MarmotLoader* loader, stExpMarmotNode* node)
{
    MMArray* actionList = MMArray::create();
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count(); ++i) {
        if (!members.is(i, "actionlist")) continue;
        MarmotChildren timelines(loader, members.at(i));
        for (int t = 0; t < timelines.count(); ++t) {
            ActionObject* action = new ActionObject();
            action->initWithBinary(loader, timelines.at(t), root);
            actionList->addObject(action);
            action->release();
        }
        break;
    }
    // Without an "actionlist" member an empty list is stored, so getActionList then returns that
    // list and not null.
    m_pActionDic->setObject(actionList, layoutKey(file));
}

MMArray* ActionManager::getActionList(const char* fileName)
{
    return static_cast<MMArray*>(m_pActionDic->objectForKey(layoutKey(fileName)));
}

}  // namespace extension
}  // namespace marmot
