// The binary form of armature exports: the JSON export's tree in the design
// tool's binary container. Values are texts; a few members are found by their
// place in the object instead of their key.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/datas/MMParticleDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderShared.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {

namespace {

using namespace readershared;

// Null and "" count alike as no value. The readers below use this to tell a missing value from a
// malformed one, and several decoders use it to skip a member instead of failing the file.
bool hasValue(const char* text) { return text && text[0] != 0; }

// The whole text as a number (surrounding blanks allowed).
bool parseNumber(const char* text, double& out)
{
    // Without this test an empty text would reach strtod, and a null pointer there is undefined
    // behaviour.
    if (!hasValue(text)) return false;
    errno = 0;
    char* end = nullptr;
    // strtod skips leading white space itself and accepts exponents, hexadecimal and the words
    // "inf" and "nan", so those get through here. readInt filters out the non-finite ones;
    // readFloat lets them pass.
    const double value = std::strtod(text, &end);
    // Nothing was converted, as for "abc" or a text of blanks alone.
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything left after the trailing blanks refuses the text: "1.5 " gives 1.5, while "1.5px"
    // fails instead of being cut to 1.5.
    if (*end != 0) return false;
    out = value;
    return true;
}

// Stores the number and returns true, or records an error starting with `what` and leaves out
// unchanged. Callers that scale the result afterwards rely on the return value, so that a default
// is not scaled after a failed read.
bool readFloat(const char* text, float& out, const std::string& what, _DataInfo* info)
{
    double value = 0;
    if (!parseNumber(text, value)) {
        info->setError(what + (hasValue(text) ? " is not a number" : " has no value"));
        return false;
    }
    // Converting a double beyond float's range is undefined, so such values are replaced by
    // infinity first: "1e39" becomes +infinity and "-1e39" becomes -infinity. NaN fails both
    // comparisons and goes through the plain cast.
    if (value > std::numeric_limits<float>::max()) {
        out = std::numeric_limits<float>::infinity();
    } else if (value < -std::numeric_limits<float>::max()) {
        out = -std::numeric_limits<float>::infinity();
    } else {
        out = static_cast<float>(value);
    }
    return true;
}

// Reads the text as a floating-point number and drops the fraction towards zero: "2.9" gives 2,
// "-2.9" gives -2 and "1e3" gives 1000. On failure out keeps its value and the error is recorded.
bool readInt(const char* text, int& out, const std::string& what, _DataInfo* info)
{
    double value = 0;
    // The range is tested on the truncated value, so "2147483647.5" still fits as 2147483647,
    // while "2147483648" is refused. The isfinite test is needed for NaN, which would pass both
    // range comparisons and make the cast below undefined.
    if (!parseNumber(text, value) || !std::isfinite(value) || std::trunc(value) < INT_MIN ||
        std::trunc(value) > INT_MAX) {
        info->setError(what + (hasValue(text) ? " is not an integer" : " has no value"));
        return false;
    }
    out = static_cast<int>(std::trunc(value));
    return true;
}

// Only the exact text "1" is true; a member without a value is true.
bool readBool(const char* text) { return !hasValue(text) || std::strcmp(text, "1") == 0; }

// Builds the subject of an error message: member("node", "x") followed by " is not a number"
// reads: node member "x" is not a number.
std::string member(const char* owner, const char* key) { return std::string(owner) + " member \"" + key + "\""; }

}  // namespace

// Walks the root object twice, first for the scale and the records, then for the sprite sheet
// names. Faults are not returned directly: they are set on dataInfo, the loops stop on failed(),
// and each exit goes through commit, which decides between registering and dropping.
bool MMDataReaderHelper::addDataFromBinaryCache(char* fileContent, size_t size, _DataInfo* dataInfo)
{
    MarmotLoader loader;
    if (!loader.ReadMarmotBinBuff(fileContent, size)) {
        dataInfo->setError("is not a binary armature file: " + loader.getLastError());
        return commit(dataInfo);
    }
    stExpMarmotNode* root = loader.GetRootMarmotNode();
    if (root->GetType(&loader) != kMarmotObject) {
        dataInfo->setError("has a root that is not an object");
        return commit(dataInfo);
    }
    // The scale starts at 1 and is multiplied in while nodes are decoded, so a content_scale
    // member affects just the root members that follow it. With "2" read first, a bone x of "10"
    // becomes 20; read after armature_data, that bone would keep 10.
    dataInfo->contentScale = 1.0f;

    MarmotChildren rootMembers(&loader, root);
    // Members are handled in file order, and that order matters: decodeArmature stores the export
    // version that the animation decoders consult, so armature_data has to come before
    // animation_data for the version to be known there.
    for (int i = 0; i < rootMembers.count() && !dataInfo->failed(); ++i) {
        const char* key = rootMembers.key(i);
        if (std::strcmp(key, "content_scale") == 0) {
            // A bad value sets the error, and the loop condition then ends the walk before any
            // later record is decoded.
            readFloat(rootMembers.value(i), dataInfo->contentScale, "content_scale", dataInfo);
            continue;
        }
        const bool armatures = std::strcmp(key, "armature_data") == 0;
        const bool animations = std::strcmp(key, "animation_data") == 0;
        const bool textures = std::strcmp(key, "texture_data") == 0;
        if (!armatures && !animations && !textures) continue;
        MarmotChildren elements(&loader, rootMembers.at(i));
        for (int j = 0; j < elements.count() && !dataInfo->failed(); ++j) {
            // The decoder's one reference passes to the vector, so there is no release here,
            // unlike the child records below, which are released after being added to their
            // parent. After a fault the partly filled record is still pushed, so that the context
            // owns it.
            if (armatures) dataInfo->armatures.push_back(decodeArmature(&loader, elements.at(j), dataInfo));
            if (animations) dataInfo->animations.push_back(decodeAnimation(&loader, elements.at(j), dataInfo));
            if (textures) dataInfo->textures.push_back(decodeTexture(&loader, elements.at(j), dataInfo));
        }
    }

    // Sheet names are gathered in a separate pass that starts only if the records decoded without
    // a fault. It also stops once a list was cut, so a second config_file_path member would not
    // add more names.
    for (int i = 0; i < rootMembers.count() && !dataInfo->failed() && !dataInfo->spriteSheetsCut; ++i) {
        if (!rootMembers.is(i, "config_file_path")) continue;
        MarmotChildren sheets(&loader, rootMembers.at(i));
        for (int j = 0; j < sheets.count(); ++j) {
            const char* sheet = sheets.value(j);
            if (!hasValue(sheet)) {
                // An entry without a value ends the list: later sheets are not loaded.
                dataInfo->spriteSheetsCut = true;
                break;
            }
            // A refused name has already set the error, so leaving the inner loop is enough: the
            // outer condition sees failed() and commit drops the file.
            if (!dataInfo->namesResource(sheet, "sprite sheet", "sprite sheet entry " + std::to_string(j))) break;
            dataInfo->spriteSheets.push_back(sheet);
        }
    }
    return commit(dataInfo);
}

// Reads by place, not by key: index 1 is the version, 2 the name and 3 the bone list. Index 0 is
// not looked at. The error text counts places from one, hence "2 to 4". After a fault the
// unfinished record is returned, not null, and callers must check failed().
MMArmatureData* MMDataReaderHelper::decodeArmature(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MMArmatureData* armatureData = new MMArmatureData();
    armatureData->init();
    MarmotChildren members(loader, node);
    // Guards the fixed indexes below, the highest of which is 3.
    if (members.count() < 4) {
        dataInfo->setError("an armature has " + std::to_string(members.count()) +
                           " members; its version, name and bones belong at places 2 to 4");
        return armatureData;
    }
    // The name is checked before the version, because the version's error message quotes it.
    if (!hasValue(members.value(2))) {
        dataInfo->setError("an armature has no name");
        return armatureData;
    }
    armatureData->name = members.value(2);
    if (!readFloat(members.value(1), armatureData->dataVersion, "armature \"" + armatureData->name + "\" version",
                   dataInfo)) {
        return armatureData;
    }
    // Must be set before the bones are decoded: decodeNode picks the colour layout from it, and
    // the timeline and frame decoders later choose their format by it. With several armatures, the
    // last one read determines the version the animations see.
    dataInfo->exportVersion = armatureData->dataVersion;

    MarmotChildren bones(loader, members.at(3));
    for (int i = 0; i < bones.count() && !dataInfo->failed(); ++i) {
        MMBoneData* boneData = decodeBone(loader, bones.at(i), dataInfo);
        armatureData->addBoneData(boneData);
        // Gives up the reference from decodeBone; from here on the bone lives through the
        // armature's own reference.
        boneData->release();
    }
    return armatureData;
}

// Reads the transform and colour shared by bones and frames. Absent members leave the record's
// defaults and unknown keys are passed over, since decodeBone and decodeFrame walk the same
// members again for their own keys. A transform member that is present but has no value is a fault
// here, whereas many members in the other decoders tolerate that.
void MMDataReaderHelper::decodeNode(MMBaseData* node, MarmotLoader* loader, stExpMarmotNode* marmotNode,
                                    _DataInfo* dataInfo)
{
    MarmotChildren members(loader, marmotNode);
    // Chooses between the two colour layouts. From kVersionColorReading on, the colour is found by
    // its key in the loop; below it, the key is ignored and the block after the loop looks at the
    // first member.
    const bool readColor = dataInfo->exportVersion >= kVersionColorReading;
    for (int i = 0; i < members.count() && !dataInfo->failed(); ++i) {
        const char* key = members.key(i);
        const char* value = members.value(i);
        if (std::strcmp(key, "x") == 0) {
            // Scaled only when the read succeeded. Unlike skin offsets in decodeBoneDisplay, node
            // positions are multiplied by contentScale alone and not by s_PositionReadScale.
            if (readFloat(value, node->x, member("node", key), dataInfo)) node->x *= dataInfo->contentScale;
        } else if (std::strcmp(key, "y") == 0) {
            if (readFloat(value, node->y, member("node", key), dataInfo)) node->y *= dataInfo->contentScale;
        } else if (std::strcmp(key, "z") == 0) {
            readInt(value, node->zOrder, member("node", key), dataInfo);
        } else if (std::strcmp(key, "kX") == 0) {
            readFloat(value, node->skewX, member("node", key), dataInfo);
        } else if (std::strcmp(key, "kY") == 0) {
            readFloat(value, node->skewY, member("node", key), dataInfo);
        } else if (std::strcmp(key, "cX") == 0) {
            readFloat(value, node->scaleX, member("node", key), dataInfo);
        } else if (std::strcmp(key, "cY") == 0) {
            readFloat(value, node->scaleY, member("node", key), dataInfo);
        } else if (readColor && std::strcmp(key, "color") == 0) {
            node->useColorInfo = true;
            MarmotChildren color(loader, members.at(i));
            // The channels are taken by place, in the order alpha, red, green, blue, whatever
            // their keys. With a different type or count, the record's channel values stay as they
            // were.
            if (members.at(i)->GetType(loader) == kMarmotObject && color.count() == 4) {
                readInt(color.value(0), node->a, "colour alpha", dataInfo);
                readInt(color.value(1), node->r, "colour red", dataInfo);
                readInt(color.value(2), node->g, "colour green", dataInfo);
                readInt(color.value(3), node->b, "colour blue", dataInfo);
            }
        }
    }
    // A first member with children is taken as the colour object; a plain value such as an "x"
    // text has none, and the node then has no colour. The key is not compared.
    if (!readColor && members.count() > 0 && members.at(0)->GetChildNum() > 0) {
        // Older files keep the colour in the node's first member.
        node->useColorInfo = true;
        MarmotChildren color(loader, members.at(0));
        if (members.at(0)->GetType(loader) == kMarmotObject && color.count() == 4) {
            readInt(color.value(0), node->a, "colour alpha", dataInfo);
            readInt(color.value(1), node->r, "colour red", dataInfo);
            readInt(color.value(2), node->g, "colour green", dataInfo);
            readInt(color.value(3), node->b, "colour blue", dataInfo);
        }
    }
}

// Decodes the bone in two walks over the same members: decodeNode takes the transform and colour,
// then the loop takes the name, parent and displays. An empty parent text leaves parentName
// untouched.
MMBoneData* MMDataReaderHelper::decodeBone(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MMBoneData* boneData = new MMBoneData();
    boneData->init();
    decodeNode(boneData, loader, node, dataInfo);
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count() && !dataInfo->failed(); ++i) {
        const char* value = members.value(i);
        if (members.is(i, "name")) {
            if (hasValue(value)) boneData->name = value;
        } else if (members.is(i, "parent")) {
            if (hasValue(value)) boneData->parentName = value;
        } else if (members.is(i, "display_data")) {
            MarmotChildren displays(loader, members.at(i));
            for (int j = 0; j < displays.count() && !dataInfo->failed(); ++j) {
                MMDisplayData* displayData = decodeBoneDisplay(loader, displays.at(j), dataInfo);
                // Null means either a display to leave out or a failed read. Both continue here;
                // after a failure the loop condition ends the walk.
                if (!displayData) continue;
                boneData->addDisplayData(displayData);
                displayData->release();
            }
        }
    }
    // The name is judged only after a clean walk, since a fault that cut the loop short may have
    // left the name unread. An empty name text was ignored above and so ends up here too.
    if (!dataInfo->failed() && boneData->name.empty()) dataInfo->setError("a bone has no name");
    return boneData;
}

// Index 0 holds the display name, index 1 the type and index 2 a sprite's skin list. The key at
// index 1 is verified because the meaning of the rest depends on it. Null is returned both for a
// display to skip and for an unreadable type; failed() tells them apart.
MMDisplayData* MMDataReaderHelper::decodeBoneDisplay(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MarmotChildren members(loader, node);
    if (members.count() < 2 || !members.is(1, "displayType")) return nullptr;
    int displayType = 0;
    if (!readInt(members.value(1), displayType, "displayType", dataInfo)) return nullptr;

    MMDisplayData* displayData = nullptr;
    switch (displayType) {
        case DISPLAY_SPRITE: {
            MMSpriteDisplayData* sprite = new MMSpriteDisplayData();
            sprite->displayName = members.value(0);
            MarmotChildren skins(loader, members.count() >= 3 ? members.at(2) : nullptr);
            // Only the first entry of the skin list is used. Without one, the sprite keeps the
            // skin values its constructor gave it.
            if (skins.count() > 0) {
                MarmotChildren skin(loader, skins.at(0));
                MMBaseData& skinData = sprite->skinData;
                for (int i = 0; i < skin.count() && !dataInfo->failed(); ++i) {
                    const char* key = skin.key(i);
                    const char* value = skin.value(i);
                    if (std::strcmp(key, "x") == 0) {
                        if (readFloat(value, skinData.x, member("skin", key), dataInfo)) {
                            // Skin offsets carry both factors: with s_PositionReadScale at 0.5 and
                            // a content scale of 4, "10" becomes 10 * 0.5 * 4 = 20. The scales and
                            // skews below are taken as written.
                            skinData.x = skinData.x * s_PositionReadScale * dataInfo->contentScale;
                        }
                    } else if (std::strcmp(key, "y") == 0) {
                        if (readFloat(value, skinData.y, member("skin", key), dataInfo)) {
                            skinData.y = skinData.y * s_PositionReadScale * dataInfo->contentScale;
                        }
                    } else if (std::strcmp(key, "cX") == 0) {
                        readFloat(value, skinData.scaleX, member("skin", key), dataInfo);
                    } else if (std::strcmp(key, "cY") == 0) {
                        readFloat(value, skinData.scaleY, member("skin", key), dataInfo);
                    } else if (std::strcmp(key, "kX") == 0) {
                        readFloat(value, skinData.skewX, member("skin", key), dataInfo);
                    } else if (std::strcmp(key, "kY") == 0) {
                        readFloat(value, skinData.skewY, member("skin", key), dataInfo);
                    }
                }
            }
            displayData = sprite;
            break;
        }
        case DISPLAY_ARMATURE:
            displayData = new MMArmatureDisplayData();
            displayData->displayName = members.value(0);
            break;
        case DISPLAY_PARTICLE:
            displayData = new MMParticleDisplayData();
            for (int i = 0; i < members.count(); ++i) {
                // A particle's file is looked up by key, not by place as the other displays' names
                // are.
                if (!members.is(i, "plist")) continue;
                const char* plist = members.value(i);
                // On refusal the error is set and the loop left. The record is still returned,
                // without a file name, and goes away with the rest when commit drops the file.
                if (!dataInfo->namesResource(plist, "particle file", "a display's particle file")) break;
                // The name is relative to the armature file's folder: with baseFilePath "fx/hero/"
                // and "fire.plist" the display name is "fx/hero/fire.plist".
                displayData->displayName = dataInfo->baseFilePath + plist;
            }
            break;
        // A type outside the three cases gets a sprite record with neither name nor skin read, and
        // the assignment after the switch still stores the number from the file in it.
        default: displayData = new MMSpriteDisplayData(); break;
    }
    displayData->displayType = displayType;
    return displayData;
}

// Collects the name and the movements, in whichever order they come. An animation without a name
// is a fault, because nothing else is read here that could identify it.
MMAnimationData* MMDataReaderHelper::decodeAnimation(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MMAnimationData* animationData = new MMAnimationData();
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count() && !dataInfo->failed(); ++i) {
        if (members.is(i, "name")) {
            if (hasValue(members.value(i))) animationData->name = members.value(i);
        } else if (members.is(i, "mov_data")) {
            MarmotChildren movements(loader, members.at(i));
            for (int j = 0; j < movements.count() && !dataInfo->failed(); ++j) {
                MMMovementData* movementData = decodeMovement(loader, movements.at(j), dataInfo);
                animationData->addMovement(movementData);
                movementData->release();
            }
        }
    }
    if (!dataInfo->failed() && animationData->name.empty()) dataInfo->setError("an animation has no name");
    return animationData;
}

// For the numeric members, three cases differ: an absent member keeps the initial value, one
// present without a value gets the fallback set just before its read, and one with an unreadable
// text fails the file. So "dr" as "" gives 0, and "dr" as "abc" is an error.
MMMovementData* MMDataReaderHelper::decodeMovement(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MMMovementData* movementData = new MMMovementData();
    movementData->scale = 1.0f;
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count() && !dataInfo->failed(); ++i) {
        const char* key = members.key(i);
        const char* value = members.value(i);
        if (std::strcmp(key, "name") == 0) {
            if (hasValue(value)) movementData->name = value;
        } else if (std::strcmp(key, "lp") == 0) {
            // The word "true" therefore reads as false, and a missing text as looping.
            movementData->loop = readBool(value);
        } else if (std::strcmp(key, "drTW") == 0) {
            movementData->durationTween = 0;
            if (hasValue(value)) readInt(value, movementData->durationTween, member("movement", key), dataInfo);
        } else if (std::strcmp(key, "to") == 0) {
            movementData->durationTo = 0;
            if (hasValue(value)) readInt(value, movementData->durationTo, member("movement", key), dataInfo);
        } else if (std::strcmp(key, "dr") == 0) {
            movementData->duration = 0;
            if (hasValue(value)) readInt(value, movementData->duration, member("movement", key), dataInfo);
        } else if (std::strcmp(key, "sc") == 0) {
            movementData->scale = 1.0f;
            if (hasValue(value)) readFloat(value, movementData->scale, member("movement", key), dataInfo);
        } else if (std::strcmp(key, "twE") == 0) {
            movementData->tweenEasing = 0;
            // Read as an integer, so a fraction is dropped: "1.9" is stored as 1.
            if (hasValue(value)) readInt(value, movementData->tweenEasing, member("movement", key), dataInfo);
        } else if (std::strcmp(key, "mov_bone_data") == 0) {
            MarmotChildren timelines(loader, members.at(i));
            for (int j = 0; j < timelines.count() && !dataInfo->failed(); ++j) {
                MMMovementBoneData* movBoneData = decodeMovementBone(loader, timelines.at(j), dataInfo);
                movementData->addMovementBoneData(movBoneData);
                movBoneData->release();
            }
        }
    }
    if (!dataInfo->failed() && movementData->name.empty()) dataInfo->setError("a movement has no name");
    return movementData;
}

// Decodes one bone's timeline. The export version decides both how frames are placed in time and
// which corrections run once the list is complete.
MMMovementBoneData* MMDataReaderHelper::decodeMovementBone(MarmotLoader* loader, stExpMarmotNode* node,
                                                           _DataInfo* dataInfo)
{
    MMMovementBoneData* movBoneData = new MMMovementBoneData();
    movBoneData->init();
    // In files below kVersionCombined, frames carry a duration ("dr") instead of an index ("fi").
    // decodeFrame makes the same comparison, and the two must agree.
    const bool combined = dataInfo->exportVersion < kVersionCombined;
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count() && !dataInfo->failed(); ++i) {
        const char* key = members.key(i);
        const char* value = members.value(i);
        if (std::strcmp(key, "name") == 0) {
            if (hasValue(value)) movBoneData->name = value;
        } else if (std::strcmp(key, "dl") == 0) {
            if (hasValue(value)) readFloat(value, movBoneData->delay, member("timeline", key), dataInfo);
        } else if (std::strcmp(key, "frame_data") == 0) {
            MarmotChildren frames(loader, members.at(i));
            for (int j = 0; j < frames.count() && !dataInfo->failed(); ++j) {
                MMFrameData* frameData = decodeFrame(loader, frames.at(j), dataInfo);
                movBoneData->addFrameData(frameData);
                frameData->release();
                // The frame is used after its release, which relies on the timeline holding its
                // own reference from addFrameData. Frames are accumulated one by one in file
                // order, and a false result ends the list.
                if (combined && !accumulateFrame(movBoneData, frameData, dataInfo)) break;
            }
        }
    }
    // The corrections below work on a complete timeline, so they are skipped after a fault.
    if (dataInfo->failed()) return movBoneData;
    if (movBoneData->name.empty()) {
        dataInfo->setError("a timeline has no bone name");
        return movBoneData;
    }
    // Skews are unwound before the closing frame is appended, so this step sees just the frames
    // that came from the file. Swapping the two calls would include the extra frame.
    if (dataInfo->exportVersion < kVersionChangeRotationRange) unwindSkews(movBoneData);
    if (combined) appendClosingFrame(movBoneData);
    return movBoneData;
}

// decodeNode first fills the transform and colour, then this walk adds the frame's own members. An
// empty "dI", "fi", "evt" or blend factor leaves the initial value, while an empty "twE" gives 0
// and an empty "dr" gives 1.
MMFrameData* MMDataReaderHelper::decodeFrame(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MMFrameData* frameData = new MMFrameData();
    decodeNode(frameData, loader, node, dataInfo);
    const bool combined = dataInfo->exportVersion < kVersionCombined;
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count() && !dataInfo->failed(); ++i) {
        const char* key = members.key(i);
        const char* value = members.value(i);
        if (std::strcmp(key, "twE") == 0) {
            frameData->tweenEasing = 0;
            if (hasValue(value)) readInt(value, frameData->tweenEasing, member("frame", key), dataInfo);
        } else if (std::strcmp(key, "dI") == 0) {
            if (hasValue(value)) readInt(value, frameData->displayIndex, member("frame", key), dataInfo);
        } else if (std::strcmp(key, "bd_src") == 0 || std::strcmp(key, "bd_dst") == 0) {
            int factor = 0;
            // The fourth character tells the keys apart: 's' in "bd_src" selects the source
            // factor, 'd' in "bd_dst" the destination. The assignment runs only for a readable
            // number, so a missing text keeps the record's blend factor.
            if (hasValue(value) && readInt(value, factor, member("frame", key), dataInfo)) {
                (key[3] == 's' ? frameData->blendFunc.src : frameData->blendFunc.dst) = static_cast<uint32_t>(factor);
            }
        } else if (std::strcmp(key, "tweenFrame") == 0) {
            frameData->isTween = readBool(value);
        } else if (std::strcmp(key, "evt") == 0) {
            if (hasValue(value)) frameData->eventName = value;
        } else if (combined && std::strcmp(key, "dr") == 0) {
            frameData->duration = 1;
            if (hasValue(value)) readInt(value, frameData->duration, member("frame", key), dataInfo);
        } else if (!combined && std::strcmp(key, "fi") == 0) {
            if (hasValue(value)) readInt(value, frameData->frameIndex, member("frame", key), dataInfo);
        } else if (std::strcmp(key, "twEP") == 0) {
            MarmotChildren params(loader, members.at(i));
            if (params.count() > 0) {
                // Sized up front and filled with zeros, so that each value lands at its own index.
                // The buffer lives only until the end of this block, which limits how long the
                // pointer passed to setEasingParams is valid.
                std::vector<float> values(static_cast<size_t>(params.count()));
                for (int j = 0; j < params.count() && !dataInfo->failed(); ++j) {
                    readFloat(params.value(j), values[static_cast<size_t>(j)], "easing value", dataInfo);
                }
                frameData->setEasingParams(values.data(), params.count());
            }
        }
    }
    return frameData;
}

// Apart from the name, the members read here are optional: an absent or empty one leaves the value
// from init(), while an unreadable number fails the file.
MMTextureData* MMDataReaderHelper::decodeTexture(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MMTextureData* textureData = new MMTextureData();
    textureData->init();
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count() && !dataInfo->failed(); ++i) {
        const char* key = members.key(i);
        const char* value = members.value(i);
        if (std::strcmp(key, "name") == 0) {
            if (hasValue(value)) textureData->name = value;
        } else if (std::strcmp(key, "width") == 0) {
            if (hasValue(value)) readFloat(value, textureData->width, member("texture", key), dataInfo);
        } else if (std::strcmp(key, "height") == 0) {
            if (hasValue(value)) readFloat(value, textureData->height, member("texture", key), dataInfo);
        } else if (std::strcmp(key, "pX") == 0) {
            if (hasValue(value)) readFloat(value, textureData->pivotX, member("texture", key), dataInfo);
        } else if (std::strcmp(key, "pY") == 0) {
            if (hasValue(value)) readFloat(value, textureData->pivotY, member("texture", key), dataInfo);
        } else if (std::strcmp(key, "contour_data") == 0) {
            MarmotChildren contours(loader, members.at(i));
            for (int j = 0; j < contours.count() && !dataInfo->failed(); ++j) {
                MMContourData* contourData = decodeContour(loader, contours.at(j), dataInfo);
                textureData->addContourData(contourData);
                contourData->release();
            }
        }
    }
    // As with bones, the missing name is reported only when no earlier fault ended the walk.
    if (!dataInfo->failed() && textureData->name.empty()) dataInfo->setError("a texture has no name");
    return textureData;
}

// Builds the outline from the first "vertex" member alone; the break after it keeps a second one
// from adding points.
MMContourData* MMDataReaderHelper::decodeContour(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo)
{
    MMContourData* contourData = new MMContourData();
    contourData->init();
    MarmotChildren members(loader, node);
    for (int i = 0; i < members.count(); ++i) {
        if (!members.is(i, "vertex")) continue;
        // The exporter lists the vertices the other way round.
        MarmotChildren vertices(loader, members.at(i));
        // Walks backwards to restore the order: entries 0, 1, 2 are added as 2, 1, 0.
        for (int j = vertices.count() - 1; j >= 0 && !dataInfo->failed(); --j) {
            MarmotChildren coordinates(loader, vertices.at(j));
            // Coordinates are taken by place, x then y, and further ones are ignored. The count is
            // checked first so that index 1 exists.
            if (coordinates.count() < 2) {
                dataInfo->setError("a contour vertex has fewer than two coordinates");
                break;
            }
            float x = 0.0f, y = 0.0f;
            // The vertex is added only when both reads succeed; a bad x stops before y is tried,
            // so the recorded error names x.
            if (readFloat(coordinates.value(0), x, "contour vertex x", dataInfo) &&
                readFloat(coordinates.value(1), y, "contour vertex y", dataInfo)) {
                contourData->addVertex(MMPoint(x, y));
            }
        }
        break;
    }
    return contourData;
}

}  // namespace extension
}  // namespace marmot
