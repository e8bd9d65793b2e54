/*
 * Loads a JSON attribute file into a document that the component owns. serialize reads the record,
 * accepts just a path with resource type 0, takes the name and hands the resolved path to parse.
 * The static Type object ties the class name to createInstance, which goes through create.
 */
#include "extensions/MarmotStudio/Components/MMComAttribute.h"

#include "extensions/MarmotStudio/Components/ComponentRecord.h"
#include "extensions/MarmotStudio/Json/BoundedJson.h"
#include "marmot/cocoa/MMDictionary.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

ObjectFactory::TInfo MMComAttribute::Type("MMComAttribute", &MMComAttribute::createInstance);

namespace {
// Binary attribute records keep their file data one place earlier than the others.
const int kFileDataPosition = 3;
}  // namespace

MMComAttribute::MMComAttribute() : m_pAttributes(nullptr), m_pDocument(new rapidjson::Document())
{
    m_strName = "MMComAttribute";
}

MMComAttribute::~MMComAttribute()
{
    MM_SAFE_RELEASE_NULL(m_pAttributes);
}

MMObject* MMComAttribute::createInstance()
{
    return create();
}

MMComAttribute* MMComAttribute::create()
{
    MMComAttribute* ret = new MMComAttribute();
    if (ret->init()) {
        // The reference from new passes to the autorelease pool, so a caller that keeps the
        // component must retain it.
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

bool MMComAttribute::init()
{
    // Releasing first lets init run again without leaking the earlier dictionary.
    MM_SAFE_RELEASE_NULL(m_pAttributes);
    m_pAttributes = new MMDictionary();
    return true;
}

bool MMComAttribute::serialize(void* r)
{
    ComponentRecord record;
    if (!record.read(r, kFileDataPosition, false)) return false;
    // A record without a resource type reads as -1 and is refused here too.
    if (!record.hasPath || record.resourceType != 0) return false;
    record.nameComponent(this);
    return parse(record.path);
}

bool MMComAttribute::parse(const std::string& jsonPath)
{
    std::string text;
    if (!readComponentFile(jsonPath, "r", text)) return false;
    return parseBoundedJson(*m_pDocument, text.data(), text.size());
}

}  // namespace extension
}  // namespace marmot
