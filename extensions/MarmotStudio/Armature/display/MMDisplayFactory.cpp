/*
 * Makes the node for a bone's display and keeps it in step with the bone. createDisplay picks a
 * maker by the record's kind, and the maker stores the node in the decorative display; a sprite
 * also gets its pivot, its collider and its placement. After that, updateDisplay is the per-frame
 * entry: it moves or advances the node by kind, then carries the collider along when the bone has
 * changed.
 */
#include "extensions/MarmotStudio/Armature/display/MMDisplayFactory.h"

#include <string>

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "extensions/MarmotStudio/Armature/display/MMDecorativeDisplay.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "extensions/MarmotStudio/Armature/display/MMSkin.h"
#include "extensions/MarmotStudio/Armature/physics/MMColliderDetector.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMTransformHelp.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/platform/MMCommon.h"

namespace marmot {
namespace extension {

namespace {
// From this version on a skin is placed by its own record; below it, by the bone's rest pose.
const float kVersionCombined = 0.3f;

// Cuts at the last dot: "arm.left.png" gives "arm.left", and a name without a dot comes back
// unchanged.
std::string withoutExtension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

// The record must be set on decoDisplay beforehand. Without one, or with DISPLAY_NONE, no node is
// made.
void MMDisplayFactory::createDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay)
{
    MMDisplayData* data = decoDisplay->getDisplayData();
    if (!data) return;
    switch (data->displayType) {
    case DISPLAY_SPRITE:
        createSpriteDisplay(bone, decoDisplay);
        break;
    case DISPLAY_ARMATURE:
        createArmatureDisplay(bone, decoDisplay);
        break;
    case DISPLAY_PARTICLE:
        createParticleDisplay(bone, decoDisplay);
        break;
    default:
        break;
    }
}

void MMDisplayFactory::createSpriteDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay)
{
    MMDisplayData* data = decoDisplay->getDisplayData();
    const std::string textureName = withoutExtension(data->displayName);
    // The extension is cut and added again, so "arm" and "arm.png" both look up the frame
    // "arm.png". An empty name gives a skin without an image.
    MMSkin* skin = textureName.empty() ? MMSkin::create()
                                       : MMSkin::createWithSpriteFrameName((textureName + ".png").c_str());
    // Stored before the null check, so a missing frame also clears any earlier node.
    decoDisplay->setDisplay(skin);
    if (!skin) {
        MMLog("armature skin \"%s.png\" is not in the sprite frame cache", textureName.c_str());
        return;
    }
    skin->setBone(bone);
    initSpriteDisplay(bone, decoDisplay, data->displayName.c_str(), skin);

    MMArmature* armature = bone->getArmature();
    // A bone outside an armature has no version to go by; its skin keeps the pivot and collider
    // set above but gets no placement.
    if (!armature) return;
    MMSpriteDisplayData* spriteData = dynamic_cast<MMSpriteDisplayData*>(data);
    // Version 0.3 itself already uses the skin's own record. The other branch reads the bone's
    // record, which must then exist.
    if (armature->getArmatureData() && armature->getArmatureData()->dataVersion >= kVersionCombined && spriteData) {
        skin->setSkinData(spriteData->skinData);
    } else {
        skin->setSkinData(*bone->getBoneData());
    }
}

void MMDisplayFactory::initSpriteDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay, const char* displayName,
                                         MMSkin* skin)
{
    const std::string textureName = withoutExtension(displayName ? displayName : "");
    MMArmatureDataManager* manager = MMArmatureDataManager::sharedArmatureDataManager();
    MMTextureData* textureData = manager ? manager->getTextureData(textureName.c_str()) : nullptr;
    // An image without a texture record keeps the skin's default anchor and gets no collider.
    if (!textureData) return;
    skin->setAnchorPoint(MMPoint(textureData->pivotX, textureData->pivotY));
    if (textureData->contourDataList && textureData->contourDataList->count() > 0) {
        MMColliderDetector* detector = MMColliderDetector::create(bone);
        detector->addContourDataList(textureData->contourDataList);
        decoDisplay->setColliderDetector(detector);
    }
}

void MMDisplayFactory::createArmatureDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay)
{
    const std::string& name = decoDisplay->getDisplayData()->displayName;
    // An armature that shows itself, directly or further down, would nest for ever.
    for (MMArmature* outer = bone->getArmature(); outer;) {
        // Climbs from armature to parent bone to the next armature. If A shows B and a bone in B
        // names A, the first pass compares B, the second finds A and stops with no node made.
        if (outer->getName() == name) {
            MMLog("armature \"%s\" cannot show itself", name.c_str());
            return;
        }
        MMBone* parentBone = outer->getParentBone();
        outer = parentBone ? parentBone->getArmature() : nullptr;
    }
    MMArmature* armature = MMArmature::create(name.c_str(), bone);
    // A null armature is stored as no node, which updateDisplay skips.
    decoDisplay->setDisplay(armature);
}

void MMDisplayFactory::createParticleDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay)
{
    MMParticleSystemQuad* system = MMParticleSystemQuad::create(decoDisplay->getDisplayData()->displayName.c_str());
    if (!system) {
        MMLog("armature particle display \"%s\" cannot be made", decoDisplay->getDisplayData()->displayName.c_str());
        // Returns before setDisplay, so the decorative display keeps the node it had.
        return;
    }
    system->removeFromParent();
    // Sets just the parent pointer and does not add the system as a child here;
    // updateParticleDisplay advances it instead.
    if (bone->getArmature()) system->setParent(bone->getArmature());
    decoDisplay->setDisplay(system);
}

void MMDisplayFactory::restartParticleDisplay(MMNode* display)
{
    // Null and nodes of other kinds fail the cast and are left alone, so callers need not check
    // the kind.
    if (MMParticleSystemQuad* system = dynamic_cast<MMParticleSystemQuad*>(display)) system->resetSystem();
}

void MMDisplayFactory::updateDisplay(MMBone* bone, float dt, bool dirty)
{
    MMNode* display = bone->getDisplayRenderNode();
    if (!display) return;

    switch (bone->getDisplayRenderNodeType()) {
    case DISPLAY_SPRITE:
        // The cast relies on the reported type matching the node. A skin moves only with its bone,
        // whereas particles and nested armatures need dt on every call, dirty or not.
        if (dirty) static_cast<MMSkin*>(display)->updateArmatureTransform();
        break;
    case DISPLAY_PARTICLE:
        updateParticleDisplay(bone, display, dt);
        break;
    case DISPLAY_ARMATURE:
        updateArmatureDisplay(bone, display, dt);
        break;
    default:
        display->setAdditionalTransform(bone->nodeToArmatureTransform());
        break;
    }

    // The collider depends on the bone's pose, so an unchanged bone skips the work below.
    if (!dirty) return;
    MMDecorativeDisplay* decoDisplay = bone->getDisplayManager()->getCurrentDecorativeDisplay();
    MMColliderDetector* detector = decoDisplay ? decoDisplay->getColliderDetector() : nullptr;
    if (!detector || !bone->getArmature()) return;
    // Contour vertices are relative to the skin's pivot.
    MMAffineTransform t = display->nodeToParentTransform();
    // Moves the origin to the pivot while keeping scale and rotation. With scale 2, offset (5, 5)
    // and anchor (10, 20), the pivot lands at (25, 45), and so does a contour vertex at (0, 0).
    MMPoint anchor = MMPointApplyAffineTransform(display->getAnchorPointInPoints(), t);
    t.tx = anchor.x;
    t.ty = anchor.y;
    // The order matters: the skin's transform applies first, then the armature's, which takes the
    // vertices into the space of the armature's parent.
    t = MMAffineTransformConcat(t, bone->getArmature()->nodeToParentTransform());
    detector->updateTransform(t);
}

void MMDisplayFactory::updateArmatureDisplay(MMBone* bone, MMNode* display, float dt)
{
    (void)bone;
    // Holds because updateDisplay comes here only for DISPLAY_ARMATURE. The bone is not read, so
    // this step sorts and advances the nested armature without placing it.
    MMArmature* armature = static_cast<MMArmature*>(display);
    armature->sortAllChildren();
    armature->update(dt);
}

void MMDisplayFactory::updateParticleDisplay(MMBone* bone, MMNode* display, float dt)
{
    // Scratch record, reused: main thread only.
    static MMBaseData node;
    // Splits the bone's matrix into separate values, since the node takes position and scale one
    // by one. The skews are not passed on to the particle system.
    MMTransformHelp::matrixToNode(bone->nodeToArmatureTransform(), node);
    display->setPosition(node.x, node.y);
    display->setScaleX(node.scaleX);
    display->setScaleY(node.scaleY);
    display->update(dt);
}

}  // namespace extension
}  // namespace marmot
