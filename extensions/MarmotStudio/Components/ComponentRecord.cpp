/*
 * Reads the common part of a component record from either of two forms, JSON or binary, into the
 * same fields, so that components need not know which form they were given. read must succeed
 * first: it stores the borrowed record pointer that stringAt and intAt later dereference, so the
 * source data must outlive those calls. JSON values are found by key and binary ones by child
 * position. File names from both forms pass through one resolving step before they are used.
 */
#include "extensions/MarmotStudio/Components/ComponentRecord.h"

#include <memory>

#include "extensions/MarmotStudio/Components/ComponentSerializeData.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "extensions/MarmotStudio/Json/MarmotValueText.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/component/MMComponent.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

namespace {

// Child `position` of a binary record, or null when the record is shorter or the value is null.
stExpMarmotNode* binaryChild(const ComponentSerializeData* data, int position)
{
    // The bounds are tested before the pointer is formed, because the children lie consecutively
    // and carry no end mark here: with 5 children, position 5 is already absent.
    if (data->binaryRecord == nullptr || position < 0 || position >= data->binaryChildCount) return nullptr;
    stExpMarmotNode* node = data->binaryRecord + position;
    return node->GetType(data->binaryLoader) == kMarmotNull ? nullptr : node;
}

// Child `position` of an object or array node: its text, false when absent.
bool binaryText(MarmotLoader* loader, stExpMarmotNode* node, int position, std::string& out)
{
    MarmotChildren children(loader, node);
    if (position >= children.count() || children.at(position)->GetType(loader) == kMarmotNull) return false;
    out = children.value(position);
    return true;
}

bool jsonText(const rapidjson::Value& value, const char* key, std::string& out)
{
    // On a missing value out keeps its old content, so callers rely on the return value or clear
    // out first.
    const char* text = DictionaryHelper::shareHelper()->getStringValue_json(value, key);
    if (text == nullptr) return false;
    out = text;
    return true;
}

// Scene files name files in the resource folders; anything else is refused.
bool resolveFileName(const std::string& name, std::string& fullPath)
{
    std::string resolved;
    MMFileUtils* files = MMFileUtils::sharedFileUtils();
    if (!files->resolveWrittenName("", name, "the scene", "component record", "file", resolved)) return false;
    fullPath = files->fullPathForFilename(resolved.c_str(), true);
    return true;
}

}  // namespace

bool ComponentRecord::read(void* serializeData, int fileDataPosition, bool withPlist)
{
    data = static_cast<const ComponentSerializeData*>(serializeData);
    if (data == nullptr) return false;
    std::string plistName;
    if (data->jsonRecord) {
        const rapidjson::Value& record = *data->jsonRecord;
        DictionaryHelper* json = DictionaryHelper::shareHelper();
        // The class name is required, while the result for the component name below is ignored
        // because that one is optional.
        if (!jsonText(record, "classname", className)) return false;
        jsonText(record, "name", componentName);
        const rapidjson::Value& fileData = json->getSubDictionary_json(record, "fileData");
        if (!json->checkObjectExist_json(fileData)) return false;
        hasPath = jsonText(fileData, "path", rawPath);
        // With withPlist false the key is not even read, so a list name in the record cannot cause
        // a refusal.
        hasPlist = withPlist && jsonText(fileData, "plistFile", plistName);
        // A missing type reads as -1, which differs from the types 0 and 1 that components accept.
        resourceType = json->getIntValue_json(fileData, "resourceType", -1);
    } else if (data->binaryRecord) {
        // Child 1 is the class name and child 2 the component name. Inside the file data, child 0
        // is the path, 1 the list and 2 the resource type.
        stExpMarmotNode* classNode = binaryChild(data, 1);
        stExpMarmotNode* fileData = binaryChild(data, fileDataPosition);
        if (classNode == nullptr || fileData == nullptr) return false;
        className = classNode->GetValue(data->binaryLoader);
        if (stExpMarmotNode* nameNode = binaryChild(data, 2)) componentName = nameNode->GetValue(data->binaryLoader);
        hasPath = binaryText(data->binaryLoader, fileData, 0, rawPath);
        hasPlist = withPlist && binaryText(data->binaryLoader, fileData, 1, plistName);
        std::string type;
        resourceType = binaryText(data->binaryLoader, fileData, 2, type) ? marmottext::toInt(type) : -1;
    } else {
        return false;
    }
    // A record with neither file still succeeds, so callers check hasPath and hasPlist themselves.
    // On a refusal the fields read so far stay filled and should not be used.
    if (hasPath && !resolveFileName(rawPath, path)) return false;
    if (hasPlist && !resolveFileName(plistName, plist)) return false;
    return true;
}

void ComponentRecord::nameComponent(MMComponent* component) const
{
    component->setName(componentName.empty() ? className.c_str() : componentName.c_str());
}

bool ComponentRecord::stringAt(const char* jsonKey, int position, std::string& out) const
{
    // Clearing first keeps a caller's earlier text from surviving when the value is absent.
    out.clear();
    if (data->jsonRecord) return jsonText(*data->jsonRecord, jsonKey, out);
    stExpMarmotNode* node = binaryChild(data, position);
    if (node == nullptr) return false;
    out = node->GetValue(data->binaryLoader);
    return true;
}

int ComponentRecord::intAt(const char* jsonKey, int position, int def) const
{
    if (data->jsonRecord) return DictionaryHelper::shareHelper()->getIntValue_json(*data->jsonRecord, jsonKey, def);
    stExpMarmotNode* node = binaryChild(data, position);
    return node ? marmottext::toInt(node->GetValue(data->binaryLoader)) : def;
}

bool readComponentFile(const std::string& fullPath, const char* mode, std::string& out)
{
    unsigned long size = 0;
    // The smart pointer takes over the buffer and frees it on every return. The size test must
    // precede the look at the first byte.
    std::unique_ptr<unsigned char[]> bytes(MMFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), mode, &size));
    if (!bytes || size == 0 || bytes[0] == 0) return false;
    // Passing the size keeps zero bytes inside binary files, where a plain string copy would stop
    // at the first one.
    out.assign(reinterpret_cast<const char*>(bytes.get()), size);
    return true;
}

}  // namespace extension
}  // namespace marmot
