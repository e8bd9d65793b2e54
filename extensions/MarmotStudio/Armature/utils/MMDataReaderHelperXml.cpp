// The XML form of armature files: angles in degrees, y and the y skew with the
// opposite sign, frame poses given in world space and turned into poses relative
// to the parent bone while reading.

#include <tinyxml2.h>

#include <climits>
#include <cstring>

#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderShared.h"
#include "extensions/MarmotStudio/Armature/utils/MMTransformHelp.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {

namespace {

using namespace readershared;
using tinyxml2::XMLElement;

// Element names. "b" serves two places: under an armature it describes a bone, under a movement it
// holds the frames of the bone it names.
const char* const ARMATURES = "armatures";
const char* const ARMATURE = "armature";
const char* const BONE = "b";
const char* const DISPLAY = "d";
const char* const ANIMATIONS = "animations";
const char* const ANIMATION = "animation";
const char* const MOVEMENT = "mov";
const char* const FRAME = "f";
const char* const TEXTURE_ATLAS = "TextureAtlas";
const char* const SUB_TEXTURE = "SubTexture";
const char* const CONTOUR = "con";
const char* const CONTOUR_VERTEX = "con_vt";

// Attribute names. Some share their text with an element: "mov" is both the movement element and
// an attribute of a frame, and "b" is both the bone element and the blue channel of a colour.
const char* const A_NAME = "name";
const char* const A_PARENT = "parent";
const char* const VERSION = "version";
const char* const A_Z = "z";
const char* const A_IS_ARMATURE = "isArmature";
// On a movement "dr" is the duration of the whole movement. On a frame it is the frame's length,
// which decodeMovementBone adds up to find where the next frame starts.
const char* const A_DURATION = "dr";
const char* const A_DURATION_TO = "to";
const char* const A_DURATION_TWEEN = "drTW";
const char* const A_LOOP = "lp";
const char* const A_TWEEN_EASING = "twE";
const char* const A_MOVEMENT_SCALE = "sc";
const char* const A_MOVEMENT_DELAY = "dl";
const char* const A_MOVEMENT = "mov";
const char* const A_EVENT = "evt";
const char* const A_SOUND = "sd";
const char* const A_SOUND_EFFECT = "sdE";
const char* const A_TWEEN_FRAME = "tweenFrame";
const char* const A_X = "x";
const char* const A_Y = "y";
// Read in place of "x" and "y" on frames from version 2.0 on. Contour vertices use the plain pair
// at every version.
const char* const A_MARMOT_X = "marmot_x";
const char* const A_MARMOT_Y = "marmot_y";
const char* const A_SCALE_X = "cX";
const char* const A_SCALE_Y = "cY";
const char* const A_SKEW_X = "kX";
const char* const A_SKEW_Y = "kY";
const char* const A_DISPLAY_INDEX = "dI";
const char* const A_TWEEN_ROTATION = "twR";
const char* const A_BLEND_TYPE = "bd";
const char* const A_COLOR_TRANSFORM = "colorTransform";
const char* const A_ALPHA = "a";
const char* const A_RED = "r";
const char* const A_GREEN = "g";
const char* const A_BLUE = "b";
// Whatever the constants are called, decodeFrame reads the names ending in "M" as percentages and
// the plain letters as the amount added afterwards.
const char* const A_ALPHA_OFFSET = "aM";
const char* const A_RED_OFFSET = "rM";
const char* const A_GREEN_OFFSET = "gM";
const char* const A_BLUE_OFFSET = "bM";
const char* const A_WIDTH = "width";
const char* const A_HEIGHT = "height";
const char* const A_PIVOT_X = "pX";
const char* const A_PIVOT_Y = "pY";
const char* const A_MARMOT_PIVOT_X = "marmot_pX";
const char* const A_MARMOT_PIVOT_Y = "marmot_pY";
const char* const FL_NAN = "NaN";

// Pi divided by 180, so 90 degrees becomes about 1.5708 radians.
const float kDegreesToRadians = 0.017453292f;

// "twE": "NaN" is linear, 2 reads as 3, anything else that is no integer leaves the value.
void readEasing(XMLElement* element, int& easing)
{
    const char* text = element->Attribute(A_TWEEN_EASING);
    if (!text) return;
    // Compared as text before any number is parsed: the integer query fails on "NaN" and would
    // leave the previous easing standing instead of 0.
    if (std::strcmp(text, FL_NAN) == 0) {
        easing = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute(A_TWEEN_EASING, &value) == tinyxml2::XML_SUCCESS) {
        easing = (value == 2) ? 3 : value;
    }
}

// Builds the start of an error message, for instance: movement "run". With a null element or no
// name attribute it ends in "without a name" instead.
std::string where(const char* kind, XMLElement* element)
{
    const char* name = element ? element->Attribute(A_NAME) : nullptr;
    return std::string(kind) + (name ? std::string(" \"") + name + "\"" : std::string(" without a name"));
}

// Must succeed before a decoder assigns the attribute to a std::string, because Attribute gives
// null when the name is missing. On false the error is already set, so the loops that test
// failed() stop by themselves. An empty name still counts as present.
bool requireName(XMLElement* element, const char* kind, _DataInfo* dataInfo)
{
    if (element->Attribute(A_NAME)) return true;
    dataInfo->setError(std::string("an XML ") + kind + " element has no \"name\"");
    return false;
}

}  // namespace

// Parses one XML text and gathers its armatures, animations and textures in dataInfo. Each exit,
// failed or not, goes through commit(dataInfo), and its result is what the caller gets; a new
// early return has to do the same.
bool MMDataReaderHelper::addDataFromCache(const char* fileContent, size_t size, _DataInfo* dataInfo)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Null content is parsed as an empty text, which tinyxml2 reports as an error, so it takes the
    // same failure path as malformed XML.
    if (document.Parse(fileContent ? fileContent : "", fileContent ? size : 0) != tinyxml2::XML_SUCCESS) {
        dataInfo->setError(std::string("is not XML (") + (document.ErrorStr() ? document.ErrorStr() : "") + ")");
        return commit(dataInfo);
    }
    XMLElement* root = document.RootElement();
    if (!root) {
        dataInfo->setError("has no root element");
        return commit(dataInfo);
    }
    // Has to be read before anything is decoded, since decodeFrame and decodeTexture choose their
    // attribute names by it. Without the attribute xmlVersion keeps the value it came with.
    root->QueryFloatAttribute(VERSION, &dataInfo->xmlVersion);

    XMLElement* armatures = root->FirstChildElement(ARMATURES);
    XMLElement* animations = root->FirstChildElement(ANIMATIONS);
    XMLElement* atlas = root->FirstChildElement(TEXTURE_ATLAS);
    // All three sections must exist, but each may be empty: the loops below then simply add
    // nothing.
    if (!armatures || !animations || !atlas) {
        dataInfo->setError("lacks its \"armatures\", \"animations\" or \"TextureAtlas\" element");
        return commit(dataInfo);
    }

    // Armatures go first because decodeAnimation looks for its armature in dataInfo->armatures.
    // Each loop stops once an error is set. The object being decoded at that moment is still
    // pushed, so the list holds it and the pointer is not lost.
    for (XMLElement* e = armatures->FirstChildElement(ARMATURE); e && !dataInfo->failed();
         e = e->NextSiblingElement(ARMATURE)) {
        dataInfo->armatures.push_back(decodeArmature(e, dataInfo));
    }
    for (XMLElement* e = animations->FirstChildElement(ANIMATION); e && !dataInfo->failed();
         e = e->NextSiblingElement(ANIMATION)) {
        dataInfo->animations.push_back(decodeAnimation(e, dataInfo));
    }
    for (XMLElement* e = atlas->FirstChildElement(SUB_TEXTURE); e && !dataInfo->failed();
         e = e->NextSiblingElement(SUB_TEXTURE)) {
        dataInfo->textures.push_back(decodeTexture(e, dataInfo));
    }
    return commit(dataInfo);
}

// Returns a new object even when decoding fails, with the error left in dataInfo, and the caller
// takes over its reference. The other decode methods follow the same pattern, so none of their
// callers has to test for null.
MMArmatureData* MMDataReaderHelper::decodeArmature(XMLElement* armatureXML, _DataInfo* dataInfo)
{
    MMArmatureData* armatureData = new MMArmatureData();
    armatureData->init();
    if (!requireName(armatureXML, ARMATURE, dataInfo)) return armatureData;
    armatureData->name = armatureXML->Attribute(A_NAME);

    for (XMLElement* boneXML = armatureXML->FirstChildElement(BONE); boneXML && !dataInfo->failed();
         boneXML = boneXML->NextSiblingElement(BONE)) {
        XMLElement* parentXML = nullptr;
        if (const char* parentName = boneXML->Attribute(A_PARENT)) {
            for (XMLElement* e = armatureXML->FirstChildElement(BONE); e; e = e->NextSiblingElement(BONE)) {
                if (const char* name = e->Attribute(A_NAME)) {
                    if (std::strcmp(name, parentName) == 0) {
                        parentXML = e;
                        break;
                    }
                }
            }
        }
        MMBoneData* boneData = decodeBone(boneXML, parentXML, dataInfo);
        armatureData->addBoneData(boneData);
        // Gives up the reference that came from new, so the armature has to hold its own by now.
        // The other add and release pairs in these decoders work the same way.
        boneData->release();
    }
    return armatureData;
}

// Reads what does not change over time: the name, the parent's name, the z order and the displays
// in document order. Poses come later, from the frames of the movements.
MMBoneData* MMDataReaderHelper::decodeBone(XMLElement* boneXML, XMLElement* parentXML, _DataInfo* dataInfo)
{
    (void)parentXML;
    MMBoneData* boneData = new MMBoneData();
    boneData->init();
    if (!requireName(boneXML, "bone", dataInfo)) return boneData;
    boneData->name = boneXML->Attribute(A_NAME);
    // The parent is kept by name only. decodeMovement takes an empty parentName as the mark of a
    // root bone, so a bone without the attribute must leave it untouched.
    if (const char* parent = boneXML->Attribute(A_PARENT)) boneData->parentName = parent;
    boneXML->QueryIntAttribute(A_Z, &boneData->zOrder);

    for (XMLElement* displayXML = boneXML->FirstChildElement(DISPLAY); displayXML;
         displayXML = displayXML->NextSiblingElement(DISPLAY)) {
        MMDisplayData* displayData = decodeBoneDisplay(displayXML, dataInfo);
        boneData->addDisplayData(displayData);
        displayData->release();
    }
    return boneData;
}

// "isArmature" has to parse as an integer other than 0 to give a nested armature. When it is
// absent, 0 or a word such as "true", the display becomes a sprite. A display without a name is
// accepted, unlike a bone.
MMDisplayData* MMDataReaderHelper::decodeBoneDisplay(XMLElement* displayXML, _DataInfo* dataInfo)
{
    (void)dataInfo;
    int isArmature = 0;
    MMDisplayData* displayData = nullptr;
    if (displayXML->QueryIntAttribute(A_IS_ARMATURE, &isArmature) == tinyxml2::XML_SUCCESS && isArmature != 0) {
        displayData = new MMArmatureDisplayData();
    } else {
        displayData = new MMSpriteDisplayData();
    }
    if (const char* name = displayXML->Attribute(A_NAME)) displayData->displayName = name;
    return displayData;
}

// Decodes the movements of one animation against the armature that shares its name, which supplies
// the bones and their parents.
MMAnimationData* MMDataReaderHelper::decodeAnimation(XMLElement* animationXML, _DataInfo* dataInfo)
{
    MMAnimationData* animationData = new MMAnimationData();
    if (!requireName(animationXML, ANIMATION, dataInfo)) return animationData;
    animationData->name = animationXML->Attribute(A_NAME);

    // The armature of the same name, from this document first, else one registered before.
    MMArmatureData* armatureData = nullptr;
    // Searched from the back, so when the document holds two armatures of the same name the later
    // one is used.
    for (auto it = dataInfo->armatures.rbegin(); it != dataInfo->armatures.rend(); ++it) {
        if ((*it)->name == animationData->name) {
            armatureData = *it;
            break;
        }
    }
    if (!armatureData) {
        if (MMArmatureDataManager* manager = MMArmatureDataManager::sharedArmatureDataManager()) {
            armatureData = manager->getArmatureData(animationData->name.c_str());
        }
    }
    // Stops before any movement is read, because decodeMovement uses armatureData without testing
    // it for null.
    if (!armatureData) {
        dataInfo->setError(where(ANIMATION, animationXML) + " has no armature of its name");
        return animationData;
    }

    for (XMLElement* movementXML = animationXML->FirstChildElement(MOVEMENT); movementXML && !dataInfo->failed();
         movementXML = movementXML->NextSiblingElement(MOVEMENT)) {
        MMMovementData* movementData = decodeMovement(movementXML, armatureData, dataInfo);
        animationData->addMovement(movementData);
        movementData->release();
    }
    return animationData;
}

// Reads the timing of one movement, then one timeline for each bone it animates. Each bone is
// matched by name twice: in the armature, to learn its parent, and among the movement's own
// elements, to find that parent's frames.
MMMovementData* MMDataReaderHelper::decodeMovement(XMLElement* movementXML, MMArmatureData* armatureData,
                                                   _DataInfo* dataInfo)
{
    MMMovementData* movementData = new MMMovementData();
    if (!requireName(movementXML, "movement", dataInfo)) return movementData;
    movementData->name = movementXML->Attribute(A_NAME);
    // The query calls write only on success, so an absent or unreadable attribute leaves the
    // member at the value its constructor gave it.
    movementXML->QueryIntAttribute(A_DURATION, &movementData->duration);
    movementXML->QueryIntAttribute(A_DURATION_TO, &movementData->durationTo);
    movementXML->QueryIntAttribute(A_DURATION_TWEEN, &movementData->durationTween);
    int loop = 0;
    // Read as an integer, so any number other than 0 means looping.
    if (movementXML->QueryIntAttribute(A_LOOP, &loop) == tinyxml2::XML_SUCCESS) movementData->loop = loop != 0;
    readEasing(movementXML, movementData->tweenEasing);

    for (XMLElement* movBoneXML = movementXML->FirstChildElement(BONE); movBoneXML && !dataInfo->failed();
         movBoneXML = movBoneXML->NextSiblingElement(BONE)) {
        if (!requireName(movBoneXML, "movement bone", dataInfo)) break;
        const char* boneName = movBoneXML->Attribute(A_NAME);
        // A second element for the same bone is skipped and the first one counts. The parent
        // search below also takes the first match, so parent and child agree on which element is
        // meant.
        if (movementData->getMovementBoneData(boneName)) continue;

        MMBoneData* boneData = armatureData->getBoneData(boneName);
        if (!boneData) {
            dataInfo->setError(where("movement", movementXML) + " animates bone \"" + boneName +
                               "\", which the armature lacks");
            break;
        }
        // The parent's frames must come from this same movement, as both sets of poses are in
        // world space on one timeline. If the parent is a root's empty name or has no element
        // here, parentXML stays null and the child's poses are kept as read.
        XMLElement* parentXML = nullptr;
        if (!boneData->parentName.empty()) {
            for (XMLElement* e = movementXML->FirstChildElement(BONE); e; e = e->NextSiblingElement(BONE)) {
                const char* name = e->Attribute(A_NAME);
                if (name && boneData->parentName == name) {
                    parentXML = e;
                    break;
                }
            }
        }
        MMMovementBoneData* movBoneData = decodeMovementBone(movBoneXML, parentXML, boneData, dataInfo);
        movementData->addMovementBoneData(movBoneData);
        movBoneData->release();
    }
    return movementData;
}

// Lays the frames of one bone end to end and pairs each with the parent frame active at its start,
// so that decodeFrame can make the pose relative. Then it unwinds the skews and adds the closing
// frame. After an error it returns early and skips both of those steps.
MMMovementBoneData* MMDataReaderHelper::decodeMovementBone(XMLElement* movBoneXML, XMLElement* parentXML,
                                                           MMBoneData* boneData, _DataInfo* dataInfo)
{
    MMMovementBoneData* movBoneData = new MMMovementBoneData();
    movBoneData->init();
    movBoneXML->QueryFloatAttribute(A_MOVEMENT_SCALE, &movBoneData->scale);
    float delay = 0.0f;
    if (movBoneXML->QueryFloatAttribute(A_MOVEMENT_DELAY, &delay) == tinyxml2::XML_SUCCESS) {
        // A positive delay is stored one lower, so 1 becomes 0 and 0.25 becomes -0.75. Zero and
        // negative delays pass unchanged.
        movBoneData->delay = delay > 0 ? delay - 1 : delay;
    }
    if (const char* name = movBoneXML->Attribute(A_NAME)) movBoneData->name = name;

    // The parent's frames are walked once, alongside the child's, with nextParentFrame one step
    // ahead of parentFrame. The current parent frame covers parentStart up to, but not including,
    // parentStart + parentLength, while total is where the current child frame starts.
    XMLElement* nextParentFrame = parentXML ? parentXML->FirstChildElement(FRAME) : nullptr;
    XMLElement* parentFrame = nullptr;
    long long total = 0;
    long long parentStart = 0;
    int parentLength = 0;

    for (XMLElement* frameXML = movBoneXML->FirstChildElement(FRAME); frameXML && !dataInfo->failed();
         frameXML = frameXML->NextSiblingElement(FRAME)) {
        if (parentXML) {
            // The parent frame whose span holds this frame's start.
            while (nextParentFrame &&
                   (!parentFrame || total < parentStart || total >= parentStart + parentLength)) {
                // With parent lengths 5 and 10 the spans are 0 to 4 and 5 to 14. A child frame
                // starting at 0 takes the first; one starting at 7 moves on, with parentStart 5
                // and parentLength 10. When the parent's frames run out, the last one stays in use
                // for the remaining child frames.
                parentFrame = nextParentFrame;
                nextParentFrame = nextParentFrame->NextSiblingElement(FRAME);
                // Must come before the query below, which replaces parentLength: the new span
                // starts where the old one ended.
                parentStart += parentLength;
                parentFrame->QueryIntAttribute(A_DURATION, &parentLength);
            }
        }
        MMFrameData* frameData = decodeFrame(frameXML, parentFrame, boneData, dataInfo);
        // The start is the sum of the lengths before this frame. Lengths 3, 4 and 2 give the
        // starts 0, 3 and 7, and a duration of 9.
        frameData->frameIndex = static_cast<int>(total);
        movBoneData->addFrameData(frameData);
        frameData->release();
        // frameData is read after its release, which relies on addFrameData having kept a
        // reference to it.
        total += frameData->duration;
        // The sum is a long long, so adding one int length cannot overflow before this check sees
        // it.
        if (total > INT_MAX || total < INT_MIN) {
            dataInfo->setError(where("movement bone", movBoneXML) + " runs past the longest timeline");
            break;
        }
        movBoneData->duration = static_cast<float>(total);
    }
    if (dataInfo->failed()) return movBoneData;
    // Checked before the closing frame is added, since that frame is a copy of the last one and
    // needs at least one to exist.
    if (movBoneData->frameList->count() == 0) {
        dataInfo->setError(where("movement bone", movBoneXML) + " has no frames");
        return movBoneData;
    }
    // Runs on poses that decodeFrame has already made relative. That conversion gets its angles
    // from atan2, which cannot tell whole turns apart, so neighbouring frames may jump by a turn
    // until they are unwound here.
    unwindSkews(movBoneData);
    appendClosingFrame(movBoneData);
    return movBoneData;
}

// Reads one key frame: its names, pose, timing, blending, colour and easing. With a parent frame
// given, the finished world pose is converted last, because the conversion needs position, skew
// and scale together.
MMFrameData* MMDataReaderHelper::decodeFrame(XMLElement* frameXML, XMLElement* parentFrameXML, MMBoneData* boneData,
                                             _DataInfo* dataInfo)
{
    (void)boneData;
    MMFrameData* frameData = new MMFrameData();
    if (const char* text = frameXML->Attribute(A_MOVEMENT)) frameData->movementName = text;
    if (const char* text = frameXML->Attribute(A_EVENT)) frameData->eventName = text;
    if (const char* text = frameXML->Attribute(A_SOUND)) frameData->soundName = text;
    if (const char* text = frameXML->Attribute(A_SOUND_EFFECT)) frameData->soundEffectName = text;
    frameXML->QueryBoolAttribute(A_TWEEN_FRAME, &frameData->isTween);

    // Chosen once and used for both the frame and its parent, so that the two positions come from
    // the same pair of attributes.
    const bool marmotPositions = dataInfo->xmlVersion >= kVersion2_0;
    const char* keyX = marmotPositions ? A_MARMOT_X : A_X;
    const char* keyY = marmotPositions ? A_MARMOT_Y : A_Y;
    float value = 0.0f;
    if (frameXML->QueryFloatAttribute(keyX, &value) == tinyxml2::XML_SUCCESS) frameData->x = value * s_PositionReadScale;
    if (frameXML->QueryFloatAttribute(keyY, &value) == tinyxml2::XML_SUCCESS) {
        frameData->y = -value * s_PositionReadScale;
    }
    frameXML->QueryFloatAttribute(A_SCALE_X, &frameData->scaleX);
    frameXML->QueryFloatAttribute(A_SCALE_Y, &frameData->scaleY);
    // Only the y skew changes sign. A plain rotation written as kX 30 and kY 30 becomes about
    // 0.5236 and -0.5236, which is the case skewX == -skewY that nodeToMatrix handles as a pure
    // rotation.
    if (frameXML->QueryFloatAttribute(A_SKEW_X, &value) == tinyxml2::XML_SUCCESS) {
        frameData->skewX = value * kDegreesToRadians;
    }
    if (frameXML->QueryFloatAttribute(A_SKEW_Y, &value) == tinyxml2::XML_SUCCESS) {
        frameData->skewY = -value * kDegreesToRadians;
    }
    frameXML->QueryIntAttribute(A_DURATION, &frameData->duration);
    frameXML->QueryIntAttribute(A_DISPLAY_INDEX, &frameData->displayIndex);
    frameXML->QueryIntAttribute(A_Z, &frameData->zOrder);
    frameXML->QueryFloatAttribute(A_TWEEN_ROTATION, &frameData->tweenRotation);

    int blendType = 0;
    // Without the attribute the frame keeps the blend function it was constructed with. A number
    // that has no case of its own selects the pair for premultiplied alpha.
    if (frameXML->QueryIntAttribute(A_BLEND_TYPE, &blendType) == tinyxml2::XML_SUCCESS) {
        switch (blendType) {
            case 3: frameData->blendFunc = {0x0306, MM_GL_ONE_MINUS_SRC_ALPHA}; break;  // multiply
            case 5: frameData->blendFunc = {MM_GL_ONE, 0x0301}; break;                 // screen
            case 8: frameData->blendFunc = {MM_GL_SRC_ALPHA, MM_GL_ONE}; break;         // add
            default: frameData->blendFunc = {MM_GL_ONE, MM_GL_ONE_MINUS_SRC_ALPHA}; break;
        }
    }

    if (XMLElement* colorXML = frameXML->FirstChildElement(A_COLOR_TRANSFORM)) {
        // A channel is a percentage ("xM") of 255 plus an offset; unlisted channels stay whole.
        int alpha = 0, red = 0, green = 0, blue = 100;
        int alphaPercent = 100, redPercent = 100, greenPercent = 100, bluePercent = 0;
        colorXML->QueryIntAttribute(A_ALPHA, &alpha);
        colorXML->QueryIntAttribute(A_RED, &red);
        colorXML->QueryIntAttribute(A_GREEN, &green);
        colorXML->QueryIntAttribute(A_BLUE, &blue);
        colorXML->QueryIntAttribute(A_ALPHA_OFFSET, &alphaPercent);
        colorXML->QueryIntAttribute(A_RED_OFFSET, &redPercent);
        colorXML->QueryIntAttribute(A_GREEN_OFFSET, &greenPercent);
        colorXML->QueryIntAttribute(A_BLUE_OFFSET, &bluePercent);
        frameData->a = static_cast<int>(2.55 * alphaPercent + alpha);
        frameData->r = static_cast<int>(2.55 * redPercent + red);
        frameData->g = static_cast<int>(2.55 * greenPercent + green);
        frameData->b = static_cast<int>(2.55 * bluePercent + blue);
        // Set only when the element is present, so a frame that carries colour values can be told
        // from one that does not.
        frameData->useColorInfo = true;
    }

    readEasing(frameXML, frameData->tweenEasing);

    // The parent's pose is rebuilt from its XML and not taken from its decoded frame, which may
    // already be relative to a bone further up. Its scale attributes are not read, so the parent's
    // scale has no part in the conversion.
    if (parentFrameXML) {
        MMBaseData parentPose;
        if (parentFrameXML->QueryFloatAttribute(keyX, &value) == tinyxml2::XML_SUCCESS) parentPose.x = value;
        if (parentFrameXML->QueryFloatAttribute(keyY, &value) == tinyxml2::XML_SUCCESS) parentPose.y = -value;
        if (parentFrameXML->QueryFloatAttribute(A_SKEW_X, &value) == tinyxml2::XML_SUCCESS) {
            parentPose.skewX = value * kDegreesToRadians;
        }
        if (parentFrameXML->QueryFloatAttribute(A_SKEW_Y, &value) == tinyxml2::XML_SUCCESS) {
            parentPose.skewY = -value * kDegreesToRadians;
        }
        MMTransformHelp::transformFromParent(*frameData, parentPose);
    }
    return frameData;
}

// Reads one sub-texture: its name, its pivot as a fraction of the size, and its contours.
MMTextureData* MMDataReaderHelper::decodeTexture(XMLElement* textureXML, _DataInfo* dataInfo)
{
    MMTextureData* textureData = new MMTextureData();
    textureData->init();
    if (!requireName(textureXML, SUB_TEXTURE, dataInfo)) return textureData;
    textureData->name = textureXML->Attribute(A_NAME);

    // From version 2.0 on the pivot comes from its own pair of attributes. Width and height keep
    // the same names at every version.
    const bool marmotPivots = dataInfo->xmlVersion >= kVersion2_0;
    float px = 0.0f, py = 0.0f, width = 0.0f, height = 0.0f;
    textureXML->QueryFloatAttribute(marmotPivots ? A_MARMOT_PIVOT_X : A_PIVOT_X, &px);
    textureXML->QueryFloatAttribute(marmotPivots ? A_MARMOT_PIVOT_Y : A_PIVOT_Y, &py);
    textureXML->QueryFloatAttribute(A_WIDTH, &width);
    textureXML->QueryFloatAttribute(A_HEIGHT, &height);
    // Without a size the pivot stays centred rather than dividing by zero.
    if (width != 0.0f) textureData->pivotX = px / width;
    // Turns the pivot's distance from one horizontal edge into a fraction measured from the other.
    // A height of 40 and a py of 10 give (40 - 10) / 40 = 0.75, while px is divided by the width
    // without being turned round.
    if (height != 0.0f) textureData->pivotY = (height - py) / height;

    for (XMLElement* contourXML = textureXML->FirstChildElement(CONTOUR); contourXML;
         contourXML = contourXML->NextSiblingElement(CONTOUR)) {
        MMContourData* contourData = decodeContour(contourXML, dataInfo);
        textureData->addContourData(contourData);
        contourData->release();
    }
    return textureData;
}

// Collects the vertices in document order. A contour without any vertices still gives a valid,
// empty object.
MMContourData* MMDataReaderHelper::decodeContour(XMLElement* contourXML, _DataInfo* dataInfo)
{
    (void)dataInfo;
    MMContourData* contourData = new MMContourData();
    contourData->init();
    for (XMLElement* vertexXML = contourXML->FirstChildElement(CONTOUR_VERTEX); vertexXML;
         vertexXML = vertexXML->NextSiblingElement(CONTOUR_VERTEX)) {
        float x = 0.0f, y = 0.0f;
        vertexXML->QueryFloatAttribute(A_X, &x);
        vertexXML->QueryFloatAttribute(A_Y, &y);
        // y changes sign here as it does for frame positions, but without s_PositionReadScale. A
        // missing coordinate counts as 0.
        contourData->addVertex(MMPoint(x, -y));
    }
    return contourData;
}

}  // namespace extension
}  // namespace marmot
