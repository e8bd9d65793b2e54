/*
 * Builds a display node from a component record and attaches it to the component's owner.
 * serialize picks a builder by resource type, class name and file name: type 0 loads a file of its
 * own, type 1 takes a sprite frame from a sheet. Whatever is built ends in setNode, which holds a
 * reference for the component; onEnter then adds the node to the owner and onExit removes it.
 * Armatures take a longer path, as their name must first be read from the JSON or binary file.
 */
#include "extensions/MarmotStudio/Components/MMComRender.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Components/ComponentRecord.h"
#include "extensions/MarmotStudio/Components/ComponentSerializeData.h"
#include "extensions/MarmotStudio/Json/BoundedJson.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTiledMap.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

ObjectFactory::TInfo MMComRender::Type("MMComRender", &MMComRender::createInstance);

namespace {

// Shared by all render components. While it is null, GUIComponent records are refused, so it must
// be set before such scenes are read.
GUIComponentLoader s_guiComponentLoader = nullptr;

// Binary render records: the armature movement to play.
const int kMovementPosition = 6;
const int kFileDataPosition = 4;

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// From the last "." to the end, upper-cased (the whole path without a ".").
std::string upperExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot);
    // The lambda takes unsigned char because toupper is undefined for negative values, which plain
    // char can hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

bool isJsonExtension(const std::string& extension)
{
    return extension == ".JSON" || extension == ".EXPORTJSON";
}

}  // namespace

MMComRender::MMComRender() : m_pRender(nullptr)
{
    m_strName = "MMComRender";
}

MMComRender::~MMComRender()
{
    MM_SAFE_RELEASE_NULL(m_pRender);
}

MMObject* MMComRender::createInstance()
{
    return create();
}

MMComRender* MMComRender::create()
{
    MMComRender* ret = new MMComRender();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

GUIComponentLoader MMComRender::setGUIComponentLoader(GUIComponentLoader loader)
{
    // Returning the previous loader lets a caller install one for a while and put the old one
    // back.
    GUIComponentLoader previous = s_guiComponentLoader;
    s_guiComponentLoader = loader;
    return previous;
}

void MMComRender::onEnter()
{
    if (m_pOwner && m_pRender) m_pOwner->addChild(m_pRender);
}

void MMComRender::onExit()
{
    // The component's own reference keeps the node alive after removal, so a later onEnter can add
    // it again.
    if (m_pOwner && m_pRender) m_pOwner->removeChild(m_pRender, true);
}

MMNode* MMComRender::getNode()
{
    return m_pRender;
}

void MMComRender::setNode(MMNode* pNode)
{
    if (pNode == m_pRender) return;
    // The new node is retained before the old one is released, since releasing the old one could
    // otherwise destroy a new node that only it kept alive.
    MM_SAFE_RETAIN(pNode);
    MM_SAFE_RELEASE(m_pRender);
    m_pRender = pNode;
}

bool MMComRender::serialize(void* r)
{
    ComponentRecord record;
    if (!record.read(r, kFileDataPosition, true)) return false;
    // A sheet list alone is enough to pass here; the branches below decide whether it suits the
    // class.
    if (!record.hasPath && !record.hasPlist) return false;
    record.nameComponent(this);

    const std::string& path = record.path;
    const std::string& className = record.className;
    MMNode* made = nullptr;
    if (record.resourceType == 0) {
        // Upper-casing lets armature and GUI files match in whatever case they are written:
        // "hero.ExportJson" gives ".EXPORTJSON".
        const std::string extension = upperExtension(path);
        if (className == "MMSprite" && (contains(path, ".png") || contains(path, ".pvr.mmz"))) {
            made = MMSprite::create(path.c_str());
        } else if (className == "MMTMXTiledMap" && contains(path, ".tmx")) {
            made = MMTMXTiledMap::create(path.c_str());
        } else if (className == "MMParticleSystemQuad" && contains(path, ".plist")) {
            made = MMParticleSystemQuad::create(path.c_str());
            if (made) made->setPosition(MMPoint(0, 0));
        } else if (className == "MMArmature" && isJsonExtension(extension)) {
            // The armature builders call setNode themselves, so their result is returned directly
            // and skips the shared ending.
            return makeArmatureFromJson(record);
        } else if (className == "MMArmature" && extension == ".CSB") {
            return makeArmatureFromBinary(record);
        } else if (className == "GUIComponent" && (isJsonExtension(extension) || extension == ".CSB")) {
            // Without a loader made stays null and the record fails below. The second argument
            // tells the loader whether the file has the binary extension.
            if (s_guiComponentLoader) made = s_guiComponentLoader(path, extension == ".CSB");
        }
    } else if (record.resourceType == 1 && className == "MMSprite" && contains(record.plist, ".plist")) {
        // The sheet's image is the list's name up to its first ".plist", with ".png".
        std::string texture = record.plist.substr(0, record.plist.find(".plist")) + ".png";
        // The frames must be in the cache before the sprite is created by frame name. For example,
        // "ui/hero.plist" is paired with "ui/hero.png".
        MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(record.plist.c_str(), texture.c_str());
        // A frame name is no file: it is looked up as written.
        made = MMSprite::createWithSpriteFrameName(record.rawPath.c_str());
    }
    if (made == nullptr) return false;
    setNode(made);
    return true;
}

bool MMComRender::readJson(const char* pszFileName, rapidjson::Document& doc)
{
    if (pszFileName == nullptr) return false;
    std::string text;
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(pszFileName, true);
    if (!readComponentFile(fullPath, "r", text)) return false;
    return parseBoundedJson(doc, text.data(), text.size());
}

bool MMComRender::makeArmatureFromJson(const ComponentRecord& record)
{
    rapidjson::Document doc;
    if (!readJson(record.path.c_str(), doc)) {
        MMLog("read json file[%s] error!\n", record.path.c_str());
        return false;
    }
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    // Just the first entry of "armature_data" supplies the armature's name.
    const rapidjson::Value& first = json->getDictionaryFromArray_json(doc, "armature_data", 0);
    const char* name = json->getStringValue_json(first, "name");
    if (name == nullptr) return false;
    // The name points into doc, so the armature has to be made before doc goes out of scope.
    return makeArmature(record, name);
}

bool MMComRender::makeArmatureFromBinary(const ComponentRecord& record)
{
    std::string bytes;
    if (!readComponentFile(record.path, "rb", bytes)) return false;
    // Declared after bytes, so the loader is destroyed before the buffer it was given.
    MarmotLoader loader;
    if (!loader.ReadMarmotBinBuff(&bytes[0], bytes.size())) {
        MMLog("read binary file[%s] error: %s", record.path.c_str(), loader.getLastError().c_str());
        return false;
    }
    // The binary root has no lookup by key, so its members are scanned for "armature_data" and
    // that array's first element for "name".
    stExpMarmotNode* root = loader.GetRootMarmotNode();
    if (root == nullptr || root->GetType(&loader) != kMarmotObject) return false;
    bool made = false;
    MarmotChildren members(&loader, root);
    for (int i = 0; i < members.count(); ++i) {
        if (!members.is(i, "armature_data")) continue;
        MarmotChildren armatures(&loader, members.at(i));
        if (armatures.count() == 0) continue;
        MarmotChildren first(&loader, armatures.at(0));
        for (int k = 0; k < first.count(); ++k) {
            if (!first.is(k, "name")) continue;
            const char* name = first.value(k);
            // One success is enough for a true result. Should a second match occur, its armature
            // replaces the earlier one through setNode.
            if (name[0] != 0 && makeArmature(record, name)) made = true;
        }
    }
    return made;
}

bool MMComRender::makeArmature(const ComponentRecord& record, const char* armatureName)
{
    MMArmatureDataManager* manager = MMArmatureDataManager::sharedArmatureDataManager();
    if (manager == nullptr) return false;
    // The file's data is registered first because create finds the armature by name alone.
    manager->addArmatureFileInfo(record.path.c_str());
    MMArmature* armature = MMArmature::create(armatureName);
    if (armature == nullptr) return false;
    setNode(armature);
    std::string movement;
    // The movement is optional: without one the armature is kept, not started, and the record
    // still counts as read.
    if (record.stringAt("selectedactionname", kMovementPosition, movement) && !movement.empty() &&
        armature->getAnimation())
        armature->getAnimation()->play(movement.c_str(), -1, -1, -1, 10000);
    return true;
}

}  // namespace extension
}  // namespace marmot
