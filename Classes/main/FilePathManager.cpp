#include "Classes/main/FilePathManager.h"

#include <memory>
#include <string>

#include <json/json.h>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/JsonAccess.h"
#include "Classes/framework/ResourceData.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

namespace {

// A stored name is resolved against the search paths; an absolute name, or one
// whose ".." steps climb above its start, would read a file outside the
// resources (the name map and the XOR list can come from a download).
bool staysInResources(const std::string& name)
{
    std::string folded;
    return !marmot::MMFileUtils::isWrittenAbsolute(name) &&
           marmot::MMFileUtils::sharedFileUtils()->foldInsideResourceTree(name, "", folded);
}

}  // namespace

FilePathManager* FilePathManager::getInstance()
{
    static FilePathManager* instance = new FilePathManager();
    return instance;
}

void FilePathManager::initWithCSV(const char* table, const char* folder)
{
    marmot::MMFileUtils* files = marmot::MMFileUtils::sharedFileUtils();
    if (folder) {
        files->addSearchPath(folder);
    }
    marmot::MMFileUtils::clearReplaceFile();
    if (!table) {
        return;
    }
    std::unique_ptr<ConfigHelper> helper(new ConfigHelper());
    if (!helper->analysis(table)) {
        return;
    }
    // Both texts live across the rows: a short row re-uses the previous value.
    std::string filename;
    std::string randomname;
    while (helper->CSVReadNextRow()) {
        helper->CSVRead("filename", filename);
        helper->CSVRead("randomname", randomname);
        if (!staysInResources(randomname)) {
            marmot::MMLog("name map %s: stored name %s of %s leaves the resources, refused", table,
                          randomname.c_str(), filename.c_str());
            continue;
        }
        marmot::MMFileUtils::addReplaceFile(filename, randomname);
    }
    helper->close();
}

void FilePathManager::initXor(const char* listFile, const char* folder)
{
    marmot::MMFileUtils* files = marmot::MMFileUtils::sharedFileUtils();
    if (folder) {
        files->addSearchPath(folder);
    }
    marmot::MMFileUtils::clearXorFile();
    if (!listFile) {
        return;
    }
    std::string encoded;
    if (!ResourceData::read(listFile, "rt", encoded) || encoded.empty()) {
        return;
    }
    const std::string text = ResourceData::base64Decode(encoded);
    if (text.empty()) {
        marmot::MMLog("xor list %s: not base64", listFile);
        return;
    }
    Json::Value root;
    if (!JsonAccess::parseObject(text, root)) {
        marmot::MMLog("xor list %s: not a JSON object", listFile);
        return;
    }
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        // Only whole numbers that fit an int are scrambling values.
        if (!value.isInt()) {
            marmot::MMLog("xor list %s: value of %s is not a number, skipped", listFile, name.c_str());
            continue;
        }
        if (!staysInResources(name)) {
            marmot::MMLog("xor list %s: %s leaves the resources, refused", listFile, name.c_str());
            continue;
        }
        marmot::MMFileUtils::addXorFile(name, value.asInt());
    }
}
