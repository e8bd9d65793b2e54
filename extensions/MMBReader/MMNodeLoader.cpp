/*
 * Reads the properties of one node from the layout stream and applies them. parseProperties walks
 * the records in stream order; for a known type it runs a parse step that consumes the value, then
 * a handler that subclasses override to recognise more names. Parse steps for animatable types
 * also give the animation manager a base value. Names the base handlers do not know are logged or,
 * for some types, kept as custom properties. loadCCNode empties those, so it has to run before
 * parseProperties for the same node.
 */
#include "extensions/MMBReader/MMNodeLoader.h"

#include "extensions/MMBReader/MMBAnimationManager.h"
#include "extensions/MMBReader/MMBFile.h"
#include "extensions/MMBReader/MMBPropertyType.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMBRelativePositioning.h"
#include "extensions/MMBReader/MMBValue.h"
#include "extensions/MMBReader/mmColor3BWapper.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMAnimationCache.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

#include <cstring>

namespace marmot {
namespace extension {

namespace {

// Tells a parse step whether to record a base value. A missing set or a null name counts as not
// animated.
bool isAnimated(MMBReader* pReader, const char* pPropertyName)
{
    std::set<std::string>* props = pReader->getAnimatedProperties();
    return props && pPropertyName && props->count(pPropertyName) != 0;
}

// Logs and nothing more: the reader is not marked as failed. The value was consumed before the
// handler ran, so the next record can still be read.
void unexpected(const char* pPropertyName)
{
    MMLog("Unexpected property: '%s'!\n", pPropertyName);
}

// The extra-property names a nested layout declared on its root.
bool nestedRootDeclares(MMNode* pRoot, const std::string& name)
{
    // The list is the one parseProperties attached to this root while the nested layout itself was
    // being read. A root without a user object, or with one of another class, declares nothing.
    MMArray* names = dynamic_cast<MMArray*>(pRoot->getUserObject());
    if (!names) return false;
    for (unsigned int i = 0; i < names->count(); ++i) {
        MMString* s = dynamic_cast<MMString*>(names->objectAtIndex(i));
        // The right-hand side is a std::string, so this compares the text and not the pointers.
        if (s && s->getCString() == name) return true;
    }
    return false;
}

} // namespace

// The dictionary comes from new and is not autoreleased, so the loader owns one reference, which
// the destructor gives back.
MMNodeLoader::MMNodeLoader()
{
    m_pCustomProperties = new MMDictionary();
}

MMNodeLoader::~MMNodeLoader()
{
    m_pCustomProperties->release();
}

MMNodeLoader* MMNodeLoader::loader()
{
    MMNodeLoader* ret = new MMNodeLoader();
    ret->autorelease();
    return ret;
}

// Returns the loader's own dictionary, not a copy. The next loadCCNode on this loader empties it,
// so the contents must be used or retained elsewhere before then.
MMDictionary* MMNodeLoader::getCustomProperties()
{
    return m_pCustomProperties;
}

// Clears the custom properties left from the node this loader made before; otherwise they would
// appear to belong to the new one. Creation itself is left to the virtual createCCNode.
MMNode* MMNodeLoader::loadCCNode(MMNode* pParent, MMBReader* pReader)
{
    MMNode* node = createCCNode(pParent, pReader);
    m_pCustomProperties->removeAllObjects();
    return node;
}

// The default is a plain node. Subclasses return their own type, which their handlers later cast
// to.
MMNode* MMNodeLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMNode::create();
}

// A record is a type, a cached name, a platform byte and a value whose layout depends on the type.
// Regular properties come first and extra ones after them. The stream carries no value length
// here, so a value that is not wanted must still be parsed to reach the next record.
void MMNodeLoader::parseProperties(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    const int numRegularProps = pReader->readInt(false);
    const int numExturaProps = pReader->readInt(false);
    // The counts are converted to unsigned one by one before adding. With 3 regular and 2 extra
    // properties the total is 5, and the indices 3 and 4 are the extra ones.
    const long propertyCount = static_cast<long>(static_cast<unsigned int>(numRegularProps)) +
                               static_cast<unsigned int>(numExturaProps);

    // Decided once: from the first extra property on, pNode may be the nested root.
    MMBFile* const placeholder = dynamic_cast<MMBFile*>(pNode);

    // Testing failed() on each turn ends the loop soon after a read error, however large the count
    // in the file is.
    for (long i = 0; i < propertyCount && !pReader->failed(); ++i) {
        const bool isExtraProp = i >= static_cast<unsigned int>(numRegularProps);
        const int type = pReader->readInt(false);
        const std::string propertyName = pReader->readCachedString();
        const unsigned char platform = pReader->readByte();
        // The type and name cannot be relied on after a failed read, so nothing is dispatched.
        if (pReader->failed()) return;
        // Platform values 0 and 1 apply here. Any other value clears setProp: the bytes are still
        // parsed, but the handler is not called.
        bool setProp = platform == 0 || platform == 1;

        if (isExtraProp) {
            if (placeholder && placeholder->getCCBFileNode()) {
                // Extra properties of a nested layout go to its root, and only
                // those the nested layout declared.
                pNode = placeholder->getCCBFileNode();
                // The and-assignment keeps the platform decision: a property for another platform
                // stays off even if the nested layout declares it. pNode now stays on the nested
                // root for the remaining records, which are all extra ones.
                setProp &= nestedRootDeclares(pNode, propertyName);
            } else if (pNode == pReader->getAnimationManager()->getRootNode()) {
                MMArray* extraPropsNames = dynamic_cast<MMArray*>(pNode->getUserObject());
                if (!extraPropsNames) {
                    extraPropsNames = MMArray::create();
                    pNode->setUserObject(extraPropsNames);
                }
                // The name is recorded even when setProp is false. The property then goes on to
                // its handler as usual, so its own value serves until an outer layout sets
                // another.
                extraPropsNames->addObject(MMString::create(propertyName));
            }
        }

        // Points into propertyName and is valid for this iteration only. A handler that wants to
        // keep the name has to copy it.
        const char* name = propertyName.c_str();
        // Each case parses first and tests setProp second. Swapping the two would leave the value
        // in the stream and make the next record start in the wrong place.
        switch (type) {
        case kMMBPropTypePosition: {
            MMPoint v = parsePropTypePosition(pNode, pParent, pReader, name);
            if (setProp) onHandlePropTypePosition(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypePoint: {
            MMPoint v = parsePropTypePoint(pNode, pParent, pReader);
            if (setProp) onHandlePropTypePoint(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypePointLock: {
            MMPoint v = parsePropTypePointLock(pNode, pParent, pReader);
            if (setProp) onHandlePropTypePointLock(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeSize: {
            MMSize v = parsePropTypeSize(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeSize(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeScaleLock: {
            float v[2] = {0, 0};
            parsePropTypeScaleLock(pNode, pParent, pReader, name, v);
            if (setProp) onHandlePropTypeScaleLock(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeFloatXY: {
            float v[2] = {0, 0};
            parsePropTypeFloatXY(pNode, pParent, pReader, v);
            if (setProp) onHandlePropTypeFloatXY(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeFloat: {
            float v = parsePropTypeFloat(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeFloat(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeDegrees: {
            float v = parsePropTypeDegrees(pNode, pParent, pReader, name);
            if (setProp) onHandlePropTypeDegrees(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeFloatScale: {
            float v = parsePropTypeFloatScale(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeFloatScale(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeInteger: {
            int v = parsePropTypeInteger(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeInteger(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeIntegerLabeled: {
            int v = parsePropTypeIntegerLabeled(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeIntegerLabeled(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeFloatVar: {
            float v[2] = {0, 0};
            parsePropTypeFloatVar(pNode, pParent, pReader, v);
            if (setProp) onHandlePropTypeFloatVar(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeCheck: {
            bool v = parsePropTypeCheck(pNode, pParent, pReader, name);
            if (setProp) onHandlePropTypeCheck(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeSpriteFrame: {
            MMSpriteFrame* v = parsePropTypeSpriteFrame(pNode, pParent, pReader, name);
            // v may be null here, so overriding handlers have to check it before use.
            if (setProp) onHandlePropTypeSpriteFrame(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeAnimation: {
            MMAnimation* v = parsePropTypeAnimation(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeAnimation(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeTexture: {
            MMTexture2D* v = parsePropTypeTexture(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeTexture(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeByte: {
            unsigned char v = parsePropTypeByte(pNode, pParent, pReader, name);
            if (setProp) onHandlePropTypeByte(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeColor3: {
            mmColor3B v = parsePropTypeColor3(pNode, pParent, pReader, name);
            if (setProp) onHandlePropTypeColor3(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeColor4FVar: {
            mmColor4F v[2];
            parsePropTypeColor4FVar(pNode, pParent, pReader, v);
            if (setProp) onHandlePropTypeColor4FVar(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeFlip: {
            bool v[2] = {false, false};
            parsePropTypeFlip(pNode, pParent, pReader, v);
            if (setProp) onHandlePropTypeFlip(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeBlendFunc: {
            mmBlendFunc v = parsePropTypeBlendFunc(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeBlendFunc(pNode, pParent, name, v, pReader);
            break;
        }
        case kMMBPropTypeFntFile: {
            std::string v = parsePropTypeFntFile(pNode, pParent, pReader);
            std::string font;
            // The file name is resolved only for a property that applies. If it cannot be resolved
            // the handler is skipped, and the node keeps its font.
            if (setProp && pReader->resolveFileName(pReader->getCCBRootPath(), v, "font file", font)) {
                onHandlePropTypeFntFile(pNode, pParent, name, font.c_str(), pReader);
            }
            break;
        }
        case kMMBPropTypeFontTTF: {
            std::string v = parsePropTypeFontTTF(pNode, pParent, pReader);
            // A font named as a file is one of the resources too (a bare typeface name passes).
            std::string font;
            if (setProp && pReader->resolveFileName("", v, "font file", font)) {
                onHandlePropTypeFontTTF(pNode, pParent, name, font.c_str(), pReader);
            }
            break;
        }
        case kMMBPropTypeString: {
            std::string v = parsePropTypeString(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeString(pNode, pParent, name, v.c_str(), pReader);
            break;
        }
        case kMMBPropTypeText: {
            std::string v = parsePropTypeText(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeText(pNode, pParent, name, v.c_str(), pReader);
            break;
        }
        case kMMBPropTypeBlock: {
            BlockData data = {nullptr, nullptr};
            bool has = parsePropTypeBlock(pNode, pParent, pReader, &data);
            // An unresolved callback is still reported, as a null pointer, so the handler can tell
            // that the property was present. data lives on this stack frame and must be copied,
            // not kept.
            if (setProp) onHandlePropTypeBlock(pNode, pParent, name, has ? &data : nullptr, pReader);
            break;
        }
        case kMMBPropTypeBlockCCControl: {
            BlockCCControlData data = {nullptr, nullptr, 0};
            bool has = parsePropTypeBlockCCControl(pNode, pParent, pReader, &data);
            // Unlike the menu callback above, an unresolved control callback does not reach the
            // handler at all.
            if (setProp && has) onHandlePropTypeBlockCCControl(pNode, pParent, name, &data, pReader);
            break;
        }
        case kMMBPropTypeCCBFile: {
            // This parse step loads the nested layout while the outer one is still being read. The
            // handler gets null if the file name could not be read or resolved.
            MMNode* v = parsePropTypeCCBFile(pNode, pParent, pReader);
            if (setProp) onHandlePropTypeCCBFile(pNode, pParent, name, v, pReader);
            break;
        }
        default:
            if (setProp) {
                // No parse step exists for such a type. An override receives the reader and can
                // consume the value itself; the returned bool is not examined here.
                onHandlePropTypeUnkown(pNode, pParent, name, pReader);
            } else {
                MMLog("Unexpected property type: '%d'!\n", type);
            }
            break;
        }
    }
}

// --- parse steps -------------------------------------------------------------

MMPoint MMNodeLoader::parsePropTypePosition(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName)
{
    float x = pReader->readFloat();
    float y = pReader->readFloat();
    int type = pReader->readInt(false);
    // The position may be relative to the parent, so the parent's container size is needed to turn
    // it into an absolute point.
    MMSize containerSize = pReader->getAnimationManager()->getContainerSize(pParent);
    bool inRange = true;
    MMPoint pt = getAbsolutePosition(MMPoint(x, y), type, containerSize, pPropertyName, &inRange);
    if (!inRange) {
        // Marking the reader as failed makes parseProperties stop before the next record.
        // Returning here also avoids recording a base value for a point that could not be
        // computed.
        pReader->fail(std::string("position \"") + pPropertyName + "\" is a percent outside the range of int");
        return pt;
    }
    pNode->setPosition(pt);
    if (isAnimated(pReader, pPropertyName)) {
        // Stores x, y and the type as read, not the computed point, so the relative form is not
        // lost to the animation. The nullptr ends the argument list.
        MMArray* baseValue = MMArray::create(MMBValue::create(x), MMBValue::create(y), MMBValue::create(type), nullptr);
        pReader->getAnimationManager()->setBaseValue(baseValue, pNode, pPropertyName);
    }
    return pt;
}

MMPoint MMNodeLoader::parsePropTypePoint(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    float x = pReader->readFloat();
    float y = pReader->readFloat();
    return MMPoint(x, y);
}

MMPoint MMNodeLoader::parsePropTypePointLock(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    float x = pReader->readFloat();
    float y = pReader->readFloat();
    return MMPoint(x, y);
}

// Turns a stored width and height into absolute ones according to the type that follows them. Type
// 0 takes them as they are, and the other known types measure them against the parent's container
// or the resolution scale.
MMSize MMNodeLoader::parsePropTypeSize(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    float width = pReader->readFloat();
    float height = pReader->readFloat();
    int type = pReader->readInt(false);
    MMSize containerSize = pReader->getAnimationManager()->getContainerSize(pParent);
    bool inRange = true;
    switch (type) {
    case 0:
        break;
    case 1:
        inRange = wholePercentOf(containerSize.width, width, &width);
        // The call stands before the test of inRange on purpose: with the operands swapped, a
        // failed width would short-circuit and leave the height unconverted.
        inRange = wholePercentOf(containerSize.height, height, &height) && inRange;
        break;
    case 2:
        // The stored values are margins. In a container 480 wide, a stored width of 80 gives 400.
        width = containerSize.width - width;
        height = containerSize.height - height;
        break;
    case 3:
        // Type 3 treats only the width as a percentage and keeps the height as stored; type 4 does
        // the reverse.
        inRange = wholePercentOf(containerSize.width, width, &width);
        break;
    case 4:
        inRange = wholePercentOf(containerSize.height, height, &height);
        break;
    case 5:
        // Both sides are scaled: 100 by 50 at a resolution scale of 2 becomes 200 by 100.
        width *= MMBReader::getResolutionScale();
        height *= MMBReader::getResolutionScale();
        break;
    default:
        // An unknown type is logged but does not fail the load, and the raw numbers are used as
        // the size.
        MMLog("Unknown MMB type.");
        break;
    }
    if (!inRange) pReader->fail("a size is a percent outside the range of int");
    return MMSize(width, height);
}

// Applies the scale to the node and also returns it in pOut, which needs room for two floats and
// is passed on to the handler.
void MMNodeLoader::parsePropTypeScaleLock(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName, float* pOut)
{
    float x = pReader->readFloat();
    float y = pReader->readFloat();
    int type = pReader->readInt(false);
    setRelativeScale(pNode, x, y, type, pPropertyName);
    if (isAnimated(pReader, pPropertyName)) {
        MMArray* baseValue = MMArray::create(MMBValue::create(x), MMBValue::create(y), MMBValue::create(type), nullptr);
        pReader->getAnimationManager()->setBaseValue(baseValue, pNode, pPropertyName);
    }
    // Scaling comes last because setRelativeScale and the base value take the raw pair along with
    // its type. With x 1.5, type 1 and a resolution scale of 2, the base value holds 1.5 while
    // pOut[0] becomes 3.0.
    if (type == 1) {
        x *= MMBReader::getResolutionScale();
        y *= MMBReader::getResolutionScale();
    }
    pOut[0] = x;
    pOut[1] = y;
}

float MMNodeLoader::parsePropTypeFloat(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    return pReader->readFloat();
}

// The angle has no type field, so the same number serves as the base value and as the result.
float MMNodeLoader::parsePropTypeDegrees(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName)
{
    float ret = pReader->readFloat();
    if (isAnimated(pReader, pPropertyName)) {
        pReader->getAnimationManager()->setBaseValue(MMBValue::create(ret), pNode, pPropertyName);
    }
    return ret;
}

// Only type 1 is multiplied by the resolution scale; any other type leaves the number as stored. A
// font size of 12 with type 1 at a scale of 2 comes out as 24.
float MMNodeLoader::parsePropTypeFloatScale(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    float f = pReader->readFloat();
    int type = pReader->readInt(false);
    if (type == 1) f *= MMBReader::getResolutionScale();
    return f;
}

int MMNodeLoader::parsePropTypeInteger(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    // Passes true to readInt, where the counts, type codes and targets in this loader pass false.
    // The two modes must match how the layout stores the number.
    return pReader->readInt(true);
}

int MMNodeLoader::parsePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    return pReader->readInt(true);
}

void MMNodeLoader::parsePropTypeFloatVar(MMNode* pNode, MMNode* pParent, MMBReader* pReader, float* pOut)
{
    pOut[0] = pReader->readFloat();
    pOut[1] = pReader->readFloat();
}

// The base value is recorded here, before the handler runs, so it exists even when the platform
// byte keeps the handler from being called.
bool MMNodeLoader::parsePropTypeCheck(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName)
{
    bool ret = pReader->readBool();
    if (isAnimated(pReader, pPropertyName)) {
        pReader->getAnimationManager()->setBaseValue(MMBValue::create(ret), pNode, pPropertyName);
    }
    return ret;
}

// Reads the sheet name and then the file name, and looks the frame up only if both reads
// succeeded. A missing frame is returned as null and is not recorded as a base value.
MMSpriteFrame* MMNodeLoader::parsePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName)
{
    const std::string spriteSheet = pReader->readCachedString();
    const std::string spriteFile = pReader->readCachedString();
    if (pReader->failed()) return nullptr;
    MMSpriteFrame* spriteFrame = pReader->spriteFrameNamed(spriteSheet, spriteFile);
    if (spriteFrame && isAnimated(pReader, pPropertyName)) {
        pReader->getAnimationManager()->setBaseValue(spriteFrame, pNode, pPropertyName);
    }
    return spriteFrame;
}

MMAnimation* MMNodeLoader::parsePropTypeAnimation(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    std::string animationFile = pReader->getCCBRootPath() + pReader->readCachedString();
    std::string animation = pReader->readCachedString();
    if (pReader->failed()) return nullptr;
    animation = MMBReader::lastPathComponent(animation);
    animationFile = MMBReader::lastPathComponent(animationFile);
    // An empty name means that no animation was chosen. Leaving here avoids loading the file for
    // nothing, and both strings have been consumed by now.
    if (animation.empty()) return nullptr;
    MMAnimationCache* cache = MMAnimationCache::sharedAnimationCache();
    // The file has to be added to the cache first, because the lookup below searches by animation
    // name alone.
    cache->addAnimationsWithFile(animationFile.c_str());
    return cache->animationByName(animation.c_str());
}

MMTexture2D* MMNodeLoader::parsePropTypeTexture(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    const std::string written = pReader->readCachedString();
    std::string spriteFile;
    // The conditions run from left to right: a failed read or an empty name gives null without
    // asking resolveFileName, which fills spriteFile only as the last step.
    if (pReader->failed() || written.empty() ||
        !pReader->resolveFileName(pReader->getCCBRootPath(), written, "picture", spriteFile)) {
        return nullptr;
    }
    return MMTextureCache::sharedTextureCache()->addImage(spriteFile.c_str());
}

unsigned char MMNodeLoader::parsePropTypeByte(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName)
{
    unsigned char ret = pReader->readByte();
    if (isAnimated(pReader, pPropertyName)) {
        pReader->getAnimationManager()->setBaseValue(MMBValue::create(ret), pNode, pPropertyName);
    }
    return ret;
}

// The channels are stored as three bytes in the order red, green, blue. Separate statements fix
// that order.
mmColor3B MMNodeLoader::parsePropTypeColor3(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName)
{
    mmColor3B color;
    color.r = pReader->readByte();
    color.g = pReader->readByte();
    color.b = pReader->readByte();
    if (isAnimated(pReader, pPropertyName)) {
        // A base value has to be an object, so the plain colour struct is wrapped first.
        pReader->getAnimationManager()->setBaseValue(mmColor3BWapper::create(color), pNode, pPropertyName);
    }
    return color;
}

// Consumes eight floats: two colours, each as red, green, blue and alpha. pOut must have room for
// both.
void MMNodeLoader::parsePropTypeColor4FVar(MMNode* pNode, MMNode* pParent, MMBReader* pReader, mmColor4F* pOut)
{
    for (int i = 0; i < 2; ++i) {
        pOut[i].r = pReader->readFloat();
        pOut[i].g = pReader->readFloat();
        pOut[i].b = pReader->readFloat();
        pOut[i].a = pReader->readFloat();
    }
}

void MMNodeLoader::parsePropTypeFlip(MMNode* pNode, MMNode* pParent, MMBReader* pReader, bool* pOut)
{
    pOut[0] = pReader->readBool();
    pOut[1] = pReader->readBool();
}

// Source factor first, then destination. The integers are taken over unchanged, with no check that
// they name a valid factor.
mmBlendFunc MMNodeLoader::parsePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    mmBlendFunc blendFunc;
    blendFunc.src = static_cast<unsigned int>(pReader->readInt(false));
    blendFunc.dst = static_cast<unsigned int>(pReader->readInt(false));
    return blendFunc;
}

// The four string-like types read the same way and differ in what parseProperties does next: font
// names of either kind go through resolveFileName, while string and text values go to their
// handlers unchanged.
std::string MMNodeLoader::parsePropTypeFntFile(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    return pReader->readCachedString();
}

std::string MMNodeLoader::parsePropTypeString(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    return pReader->readCachedString();
}

std::string MMNodeLoader::parsePropTypeText(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    return pReader->readCachedString();
}

std::string MMNodeLoader::parsePropTypeFontTTF(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    return pReader->readCachedString();
}

namespace {

// The target of a callback: the document root for type 1, the owner for type 2.
MMObject* callbackTarget(MMBReader* pReader, int targetType)
{
    if (targetType == 1) return pReader->getAnimationManager()->getRootNode();
    if (targetType == 2) return pReader->getOwner();
    // Any other target type yields null, which the callers below treat as an unresolved callback.
    return nullptr;
}

} // namespace

// Returns true only when both a target and a handler were found, and fills pOut only then. Target
// type 0 means that no callback is set. The name and the target are read before any early return,
// so the stream position stays right.
bool MMNodeLoader::parsePropTypeBlock(MMNode* pNode, MMNode* pParent, MMBReader* pReader, BlockData* pOut)
{
    std::string selectorName = pReader->readCachedString();
    int selectorTarget = pReader->readInt(false);
    if (pReader->failed() || selectorTarget == 0) return false;

    // Under script control nothing is bound here. Node, name and events are appended together,
    // which keeps the three lists aligned by index, and false tells the caller that there is no
    // native callback.
    if (pReader->isJSControlled()) {
        if (selectorTarget == 1) {
            pReader->addDocumentCallbackNode(pNode);
            pReader->addDocumentCallbackName(selectorName);
            pReader->addDocumentCallbackControlEvents(1);
        } else {
            pReader->addOwnerCallbackNode(pNode);
            pReader->addOwnerCallbackName(selectorName);
            pReader->addOwnerCallbackControlEvents(1);
        }
        return false;
    }

    MMObject* target = callbackTarget(pReader, selectorTarget);
    if (!target || selectorName.empty()) return false;
    SEL_MenuHandler selMenuHandler = nullptr;
    // The target is asked first, if it can resolve selectors itself.
    if (MMBSelectorResolver* targetAsResolver = dynamic_cast<MMBSelectorResolver*>(target)) {
        selMenuHandler = targetAsResolver->onResolveCCBCCMenuItemSelector(target, selectorName.c_str());
    }
    // The reader's own resolver is the fallback, used when the target is no resolver or does not
    // know the name.
    if (!selMenuHandler && pReader->getCCBSelectorResolver()) {
        selMenuHandler = pReader->getCCBSelectorResolver()->onResolveCCBCCMenuItemSelector(target, selectorName.c_str());
    }
    // A name that nobody resolves is not an error for the reader: loading goes on without the
    // callback.
    if (!selMenuHandler) return false;
    pOut->mSELMenuHandler = selMenuHandler;
    pOut->mTarget = target;
    return true;
}

// Follows the same steps as parsePropTypeBlock, with an event mask as a third field. The mask is
// read before the early return for target 0, since it is in the stream either way.
bool MMNodeLoader::parsePropTypeBlockCCControl(MMNode* pNode, MMNode* pParent, MMBReader* pReader, BlockCCControlData* pOut)
{
    std::string selectorName = pReader->readCachedString();
    int selectorTarget = pReader->readInt(false);
    int controlEvents = pReader->readInt(false);
    if (pReader->failed() || selectorTarget == 0) return false;

    if (pReader->isJSControlled()) {
        if (selectorTarget == 1) {
            pReader->addDocumentCallbackNode(pNode);
            pReader->addDocumentCallbackName(selectorName);
            // Passes on the mask from the layout, where the menu version always records 1.
            pReader->addDocumentCallbackControlEvents(controlEvents);
        } else {
            pReader->addOwnerCallbackNode(pNode);
            pReader->addOwnerCallbackName(selectorName);
            pReader->addOwnerCallbackControlEvents(controlEvents);
        }
        return false;
    }

    MMObject* target = callbackTarget(pReader, selectorTarget);
    if (!target || selectorName.empty()) return false;
    SEL_CCControlHandler selCCControlHandler = nullptr;
    if (MMBSelectorResolver* targetAsResolver = dynamic_cast<MMBSelectorResolver*>(target)) {
        selCCControlHandler = targetAsResolver->onResolveCCBCCControlSelector(target, selectorName.c_str());
    }
    if (!selCCControlHandler && pReader->getCCBSelectorResolver()) {
        selCCControlHandler = pReader->getCCBSelectorResolver()->onResolveCCBCCControlSelector(target, selectorName.c_str());
    }
    if (!selCCControlHandler) return false;
    pOut->mSELCCControlHandler = selCCControlHandler;
    pOut->mTarget = target;
    pOut->mControlEvents = controlEvents;
    return true;
}

// Resolves the written name, then loads that layout through the same reader and returns its root.
// A failed read or an unresolved name gives null.
MMNode* MMNodeLoader::parsePropTypeCCBFile(MMNode* pNode, MMNode* pParent, MMBReader* pReader)
{
    const std::string written = pReader->readCachedString();
    std::string mmbFileName;
    if (pReader->failed() || !pReader->resolveFileName(pReader->getCCBRootPath(), written, "layout", mmbFileName)) {
        return nullptr;
    }
    // The written extension is replaced, so the nested layout is taken from the .mmbi file of the
    // same name.
    mmbFileName = MMBReader::deletePathExtension(mmbFileName) + ".mmbi";
    // The nested root is measured against the placeholder's parent, as the
    // placeholder itself would be.
    return pReader->readNestedFile(mmbFileName, pReader->getAnimationManager()->getContainerSize(pParent));
}

void MMNodeLoader::parsePropTypeFloatXY(MMNode* pNode, MMNode* pParent, MMBReader* pReader, float* pOut)
{
    pOut[0] = pReader->readFloat();
    pOut[1] = pReader->readFloat();
}

// --- base handlers -----------------------------------------------------------

void MMNodeLoader::onHandlePropTypePosition(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPosition, MMBReader* pReader)
{
    // Base handlers compare the name and log a mismatch. Subclasses call them last, so a name
    // logged here was recognised by no loader in the chain.
    if (std::strcmp(pPropertyName, "position") == 0) {
        pNode->setPosition(pPosition);
    } else {
        unexpected(pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader)
{
    if (std::strcmp(pPropertyName, "anchorPoint") == 0) {
        pNode->setAnchorPoint(pPoint);
    } else {
        unexpected(pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypePointLock(MMNode*, MMNode*, const char* pPropertyName, const MMPoint&, MMBReader*)
{
    // The type is parsed but has no use in the base. A subclass that needs it overrides the
    // handler.
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader)
{
    if (std::strcmp(pPropertyName, "contentSize") == 0) {
        pNode->setContentSize(pSize);
    } else {
        unexpected(pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypeScaleLock(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float* pScaleLock, MMBReader* pReader)
{
    if (std::strcmp(pPropertyName, "scale") == 0) {
        // Index 0 is the horizontal factor and index 1 the vertical one, already multiplied by the
        // resolution scale where the type asked for it.
        pNode->setScaleX(pScaleLock[0]);
        pNode->setScaleY(pScaleLock[1]);
    } else {
        unexpected(pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypeFloatXY(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float* pFloat, MMBReader* pReader)
{
    if (std::strcmp(pPropertyName, "skew") == 0) {
        pNode->setSkewX(pFloat[0]);
        pNode->setSkewY(pFloat[1]);
    } else {
        unexpected(pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader)
{
    // The base has no float property of its own, so each one is kept as a custom property under
    // its name.
    m_pCustomProperties->setObject(MMBValue::create(pFloat), pPropertyName);
}

void MMNodeLoader::onHandlePropTypeDegrees(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pDegrees, MMBReader* pReader)
{
    // "rotation" sets the node's common angle, while the other two names set one axis each.
    if (std::strcmp(pPropertyName, "rotation") == 0) {
        pNode->setRotation(pDegrees);
    } else if (std::strcmp(pPropertyName, "rotationX") == 0) {
        pNode->setRotationX(pDegrees);
    } else if (std::strcmp(pPropertyName, "rotationY") == 0) {
        pNode->setRotationY(pDegrees);
    } else {
        unexpected(pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypeFloatScale(MMNode*, MMNode*, const char* pPropertyName, float, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeInteger(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pInteger, MMBReader* pReader)
{
    if (std::strcmp(pPropertyName, "tag") == 0) {
        pNode->setTag(pInteger);
    } else {
        // An integer other than "tag" is taken as a custom property and not logged, unlike unknown
        // names of most other types.
        m_pCustomProperties->setObject(MMBValue::create(pInteger), pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypeIntegerLabeled(MMNode*, MMNode*, const char* pPropertyName, int, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeFloatVar(MMNode*, MMNode*, const char* pPropertyName, float*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader)
{
    if (std::strcmp(pPropertyName, "visible") == 0) {
        pNode->setVisible(pCheck);
    } else if (std::strcmp(pPropertyName, "ignoreAnchorPointForPosition") == 0) {
        pNode->ignoreAnchorPointForPosition(pCheck);
    } else {
        // Check values with other names are kept as well. Loaders that want to ignore such a name
        // have to catch it before calling the base.
        m_pCustomProperties->setObject(MMBValue::create(pCheck), pPropertyName);
    }
}

void MMNodeLoader::onHandlePropTypeSpriteFrame(MMNode*, MMNode*, const char* pPropertyName, MMSpriteFrame*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeAnimation(MMNode*, MMNode*, const char* pPropertyName, MMAnimation*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeTexture(MMNode*, MMNode*, const char* pPropertyName, MMTexture2D*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeByte(MMNode*, MMNode*, const char* pPropertyName, unsigned char, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeColor3(MMNode*, MMNode*, const char* pPropertyName, mmColor3B, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeColor4FVar(MMNode*, MMNode*, const char* pPropertyName, mmColor4F*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeFlip(MMNode*, MMNode*, const char* pPropertyName, bool*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeBlendFunc(MMNode*, MMNode*, const char* pPropertyName, mmBlendFunc, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeFntFile(MMNode*, MMNode*, const char* pPropertyName, const char*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeString(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pString, MMBReader* pReader)
{
    // Strings are always custom properties here. The text type, used for a label's visible text,
    // has its own handler and is logged if no subclass takes it.
    m_pCustomProperties->setObject(MMBValue::create(pString), pPropertyName);
}

void MMNodeLoader::onHandlePropTypeText(MMNode*, MMNode*, const char* pPropertyName, const char*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeFontTTF(MMNode*, MMNode*, const char* pPropertyName, const char*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeBlock(MMNode*, MMNode*, const char* pPropertyName, BlockData*, MMBReader*)
{
    // Reached for a callback on a node whose loader has no use for one, whether or not it was
    // resolved.
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeBlockCCControl(MMNode*, MMNode*, const char* pPropertyName, BlockCCControlData*, MMBReader*)
{
    unexpected(pPropertyName);
}

void MMNodeLoader::onHandlePropTypeCCBFile(MMNode*, MMNode*, const char* pPropertyName, MMNode*, MMBReader*)
{
    unexpected(pPropertyName);
}

bool MMNodeLoader::onHandlePropTypeUnkown(MMNode*, MMNode*, const char*, MMBReader*)
{
    // Reads nothing and reports the type as not handled. An override that supports a further type
    // must consume exactly that value's bytes, or the records after it are misread.
    return false;
}

} // namespace extension
} // namespace marmot
