/*
 * Builds a skeleton of bones from registered data, then animates and draws it as one scene node.
 * init looks up the data by name, creates the bones, poses them on a first frame and measures them
 * for the anchor point. Each update advances the animation before the bones, and draw gathers
 * skins in texture atlases that it flushes when the atlas or GL state has to change. The name
 * dictionary, the bone hierarchy and the node's child list all refer to the same bones, so adding
 * and removing touch all three. An armature inside a bone shares the atlases of the outermost
 * armature.
 */
#include "extensions/MarmotStudio/Armature/MMArmature.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourVertex2.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/display/MMDecorativeDisplay.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "extensions/MarmotStudio/Armature/display/MMSkin.h"
#include "extensions/MarmotStudio/Armature/physics/ColliderBody.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/effects/MMGrid.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"

namespace marmot {
namespace extension {

namespace {
// Name under which an armature created without one registers its empty data.
const char* const kEmptyArmatureName = "new_armature";

// Skins for which this holds can share one draw call; others are drawn on their own, see draw.
bool isDefaultBlend(const mmBlendFunc& func)
{
    return func.src == kMMBlendFuncPremultiplied.src && func.dst == kMMBlendFuncPremultiplied.dst;
}
}  // namespace

MMArmature* MMArmature::create(const char* name)
{
    MMArmature* armature = new MMArmature();
    if (armature->init(name)) {
        armature->autorelease();
        return armature;
    }
    armature->release();
    return nullptr;
}

MMArmature* MMArmature::create(const char* name, MMBone* parentBone)
{
    MMArmature* armature = new MMArmature();
    if (armature->init(name, parentBone)) {
        armature->autorelease();
        return armature;
    }
    armature->release();
    return nullptr;
}

MMArmature::MMArmature()
    : m_pArmatureData(nullptr),
      m_pBatchNode(nullptr),
      m_pAtlas(nullptr),
      m_pParentBone(nullptr),
      m_fVersion(0.0f),
      m_bArmatureTransformDirty(true),
      m_pBoneDic(nullptr),
      m_pTopBoneList(nullptr),
      m_sBlendFunc(kMMBlendFuncPremultiplied),
      m_pOffsetPoint(0, 0),
      m_pAnimation(nullptr),
      m_pTextureAtlasDic(nullptr)
{
}

// The parent bone is stored without a retain, so it is not released here.
MMArmature::~MMArmature()
{
    if (m_pBoneDic) {
        m_pBoneDic->removeAllObjects();
        m_pBoneDic->release();
    }
    if (m_pTopBoneList) {
        m_pTopBoneList->removeAllObjects();
        m_pTopBoneList->release();
    }
    if (m_pAnimation) m_pAnimation->release();
    if (m_pTextureAtlasDic) m_pTextureAtlasDic->release();
    if (m_pArmatureData) m_pArmatureData->release();
}

void MMArmature::setArmatureData(MMArmatureData* data)
{
    if (data == m_pArmatureData) return;
    // The new data is retained before the old is released, so data kept alive only through the old
    // object survives the switch.
    if (data) data->retain();
    if (m_pArmatureData) m_pArmatureData->release();
    m_pArmatureData = data;
}

bool MMArmature::init() { return init(nullptr); }

bool MMArmature::init(const char* name, MMBone* parentBone)
{
    // Set before the named init, because skins created during it ask for atlases through the
    // parent bone.
    m_pParentBone = parentBone;
    return init(name);
}

bool MMArmature::init(const char* name)
{
    if (!MMNodeRGBA::init()) return false;
    // Together with the releases below this lets init run again on the same object: bones of an
    // earlier run leave the child list before their dictionary and list are replaced.
    removeAllChildren();

    if (m_pAnimation) m_pAnimation->release();
    m_pAnimation = new MMArmatureAnimation();
    m_pAnimation->init(this);

    if (m_pBoneDic) m_pBoneDic->release();
    m_pBoneDic = new MMDictionary();
    if (m_pTopBoneList) m_pTopBoneList->release();
    m_pTopBoneList = new MMArray();
    m_pTopBoneList->init();
    if (m_pTextureAtlasDic) m_pTextureAtlasDic->release();
    m_pTextureAtlasDic = new MMDictionary();

    m_sBlendFunc = kMMBlendFuncPremultiplied;
    m_strName = name ? name : "";

    MMArmatureDataManager* manager = MMArmatureDataManager::sharedArmatureDataManager();
    if (!manager) return false;

    if (!m_strName.empty()) {
        MMAnimationData* animationData = manager->getAnimationData(m_strName.c_str());
        MMArmatureData* armatureData = manager->getArmatureData(m_strName.c_str());
        // Both records are needed; with only one of them init fails and create returns null.
        if (!animationData || !armatureData) {
            MMLog("armature \"%s\" is not registered", m_strName.c_str());
            return false;
        }
        m_pAnimation->setAnimationData(animationData);
        setArmatureData(armatureData);

        // The first listed movement supplies the starting pose. Without movements the bones are
        // still created, but no frame is applied to them.
        MMMovementData* firstMovement = animationData->movementNames.empty()
                                            ? nullptr
                                            : animationData->getMovement(animationData->movementNames[0].c_str());

        MMDictElement* element = nullptr;
        MMDICT_FOREACH(armatureData->boneDataDic, element)
        {
            // Creating a bone also creates its ancestors, so a later pass may meet a bone that
            // exists already; createBone then returns that one and it gets its pose here all the
            // same.
            MMBone* bone = createBone(element->getStrKey());
            if (!bone || !firstMovement) continue;
            MMMovementBoneData* track = firstMovement->getMovementBoneData(bone->getName().c_str());
            if (track && track->frameList && track->frameList->count() > 0) {
                MMFrameData* frameData = track->getFrameData(0);
                // Frame 0 is copied into the bone's tween data, and its display index replaces the
                // -1 that createBone set.
                bone->getTweenData()->copy(frameData);
                bone->changeDisplayWithIndex(frameData->displayIndex, false);
            }
        }
        // The zero-length update works out the bone transforms from that pose. It has to come
        // before updateOffsetPoint, which measures the bones' displays.
        update(0);
        updateOffsetPoint();
    } else {
        m_strName = kEmptyArmatureName;
        MMArmatureData* armatureData = MMArmatureData::create();
        armatureData->name = m_strName;
        MMAnimationData* animationData = MMAnimationData::create();
        animationData->name = m_strName;
        // Registers an empty pair of records under the default name, so the armature has valid
        // data objects although it has no bones yet.
        manager->addArmatureData(m_strName.c_str(), armatureData, "");
        manager->addAnimationData(m_strName.c_str(), animationData, "");
        setArmatureData(armatureData);
        m_pAnimation->setAnimationData(animationData);
    }

    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Returns the bone of that name, creating it and any lacking ancestors from the armature data.
// Null when the name is null or unknown, when no data is set, or when the bone is already being
// created further up the call chain.
MMBone* MMArmature::createBone(const char* boneName)
{
    if (!boneName || !m_pArmatureData) return nullptr;
    MMBone* existing = getBone(boneName);
    if (existing) return existing;

    MMBoneData* boneData = m_pArmatureData->getBoneData(boneName);
    if (!boneData) return nullptr;
    // The set holds the names whose creation is in progress. If A names B as parent and B names A,
    // creating A starts B, which asks for A again and gets null here; B then becomes top-level and
    // A its child, so the recursion ends.
    if (!m_bonesInCreation.insert(boneName).second) {
        MMLog("armature %s: bone \"%s\" is its own ancestor", m_strName.c_str(), boneName);
        return nullptr;
    }

    std::string parentName = boneData->parentName;
    MMBone* bone = MMBone::create(boneName);
    if (!parentName.empty()) {
        // The parent must be in the dictionary before addBone looks it up by name. If it could not
        // be created, the bone becomes top-level.
        createBone(parentName.c_str());
        addBone(bone, parentName.c_str());
    } else {
        addBone(bone, "");
    }
    m_bonesInCreation.erase(boneName);

    bone->setBoneData(boneData);
    // Every new bone starts at display index -1; init picks another one if the first movement has
    // a track with frames for it.
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

// Hangs the bone under the named parent, or in the top-level list when the name is null, empty or
// unknown. Either way it also becomes a direct child node of the armature, whatever its depth in
// the skeleton, which is why draw and boundingBox need only one flat loop.
void MMArmature::addBone(MMBone* bone, const char* parentName)
{
    if (!bone) return;
    MMBone* parent = (parentName && *parentName) ? getBone(parentName) : nullptr;
    if (parent) {
        parent->addChildBone(bone);
    } else {
        m_pTopBoneList->addObject(bone);
    }
    bone->setArmature(this);
    m_pBoneDic->setObject(bone, bone->getName());
    addChild(bone, bone->getZOrder());
}

MMBone* MMArmature::getBone(const char* name) const
{
    if (!name || !m_pBoneDic) return nullptr;
    return static_cast<MMBone*>(m_pBoneDic->objectForKey(std::string(name)));
}

void MMArmature::removeBone(MMBone* bone, bool recursion)
{
    if (!bone) return;
    // The steps below drop the references held by the parent, the lists and the dictionary; this
    // one keeps the bone valid until the last of them is done.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    if (m_pTopBoneList->containsObject(bone)) m_pTopBoneList->removeObject(bone);
    m_pBoneDic->removeObjectForKey(bone->getName());
    removeChild(bone, true);
    bone->release();
}

// Moves a bone within the hierarchy only; its dictionary entry and its place in the child list
// stay as they are. An unknown parent name makes it top-level.
void MMArmature::changeBoneParent(MMBone* bone, const char* parentName)
{
    if (!bone) return;
    // The old parent's child array may hold a reference, so the bone is kept alive while it is
    // between lists.
    bone->retain();
    if (MMBone* oldParent = bone->getParentBone()) {
        if (oldParent->getChildBones()) oldParent->getChildBones()->removeObject(bone);
        bone->setParentBone(nullptr);
    }
    if (parentName) {
        MMBone* parent = getBone(parentName);
        if (parent) {
            parent->addChildBone(bone);
            // A bone with a parent must not stay in the top-level list, or update would start from
            // it as well.
            if (m_pTopBoneList->containsObject(bone)) m_pTopBoneList->removeObject(bone);
        } else if (!m_pTopBoneList->containsObject(bone)) {
            m_pTopBoneList->addObject(bone);
        }
    }
    bone->release();
}

void MMArmature::setParentBone(MMBone* parentBone)
{
    m_pParentBone = parentBone;
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pBoneDic, element)
    {
        MMBone* bone = static_cast<MMBone*>(element->getObject());
        bone->setArmature(this);
        // Its transforms were composed with the old parent bone.
        bone->setTransformDirty(true);
        // The skins fill the atlases of the new top-level armature (their own when alone).
        MMObject* object = nullptr;
        MMARRAY_FOREACH(bone->getDisplayManager()->getDecorativeDisplayList(), object)
        {
            // Displays that are not skins yield null and are passed over.
            MMSkin* skin = dynamic_cast<MMSkin*>(static_cast<MMDecorativeDisplay*>(object)->getDisplay());
            if (skin) skin->setBone(bone);
        }
    }
}

// Finds or creates the atlas for a texture. The call climbs through parent bones to the outermost
// armature, so nested armatures using the same texture fill the same atlas and can be drawn
// together.
MMTextureAtlas* MMArmature::getTexureAtlasWithTexture(MMTexture2D* texture)
{
    if (!texture) return nullptr;
    if (m_pParentBone && m_pParentBone->getArmature()) {
        return m_pParentBone->getArmature()->getTexureAtlasWithTexture(texture);
    }
    // The GL texture name is the key, so two texture objects with the same name would share an
    // atlas.
    const intptr_t key = static_cast<intptr_t>(texture->getName());
    MMTextureAtlas* atlas = static_cast<MMTextureAtlas*>(m_pTextureAtlasDic->objectForKey(key));
    if (!atlas) {
        // Room for 4 quads to begin with; draw doubles it when full: 4, 8, 16.
        atlas = MMTextureAtlas::createWithTexture(texture, 4);
        if (atlas) m_pTextureAtlasDic->setObject(atlas, key);
    }
    return atlas;
}

// Scheduled updates run only between onEnter and onExit; a direct call, such as the one in init,
// works at any time.
void MMArmature::onEnter()
{
    MMNodeRGBA::onEnter();
    scheduleUpdate();
}

void MMArmature::onExit()
{
    MMNodeRGBA::onExit();
    unscheduleUpdate();
}

void MMArmature::update(float dt)
{
    // The animation goes first so that the bones use this frame's values. Only top-level bones are
    // updated here; the others are left to their parents.
    m_pAnimation->update(dt);
    for (unsigned int i = 0; i < m_pTopBoneList->count(); ++i) {
        static_cast<MMBone*>(m_pTopBoneList->objectAtIndex(i))->update(dt);
    }
    // Cleared last, so the flag still reads true while the bones update after the armature itself
    // has moved.
    m_bArmatureTransformDirty = false;
}

// Composes scale, rotation, skew and position, with the measured offset added. Example without
// rotation or skew at scale 1: a box from (-20, -10) sized 100 by 50 gives offset (20, 10) and
// anchor (0.2, 0.2), which cancel out. With the anchor moved to (0.5, 0.5), x shifts by 20 - 50 =
// -30, so the box spans -50 to 50 around the position.
MMAffineTransform MMArmature::nodeToParentTransform()
{
    if (m_bTransformDirty) {
        m_bArmatureTransformDirty = true;

        float x = m_obPosition.x;
        float y = m_obPosition.y;
        // Puts back the anchor distance that is subtracted further down.
        if (m_bIgnoreAnchorPointForPosition) {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }

        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_fRotationX || m_fRotationY) {
            // Degrees to radians, negated so that positive angles turn clockwise with y up: 90
            // takes (1, 0) to (0, -1).
            const float radiansX = -m_fRotationX * 0.017453292f;
            const float radiansY = -m_fRotationY * 0.017453292f;
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }

        // The offset makes the anchor point relative to the bounding box.
        x += cy * m_pOffsetPoint.x * m_fScaleX + -sx * m_pOffsetPoint.y * m_fScaleY;
        y += sy * m_pOffsetPoint.x * m_fScaleX + cx * m_pOffsetPoint.y * m_fScaleY;

        const bool needsSkewMatrix = (m_fSkewX || m_fSkewY);
        // Without skew the anchor shift can be folded into x and y. With skew it must itself be
        // skewed, so it is applied after the matrices are joined.
        if (!needsSkewMatrix && !m_obAnchorPointInPoints.equals(MMPoint(0, 0))) {
            x += cy * -m_obAnchorPointInPoints.x * m_fScaleX + -sx * -m_obAnchorPointInPoints.y * m_fScaleY;
            y += sy * -m_obAnchorPointInPoints.x * m_fScaleX + cx * -m_obAnchorPointInPoints.y * m_fScaleY;
        }

        m_sTransform = MMAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

        if (needsSkewMatrix) {
            MMAffineTransform skewMatrix = MMAffineTransformMake(1.0f, std::tan(m_fSkewY * 0.017453292f),
                                                                 std::tan(m_fSkewX * 0.017453292f), 1.0f, 0.0f, 0.0f);
            m_sTransform = MMAffineTransformConcat(skewMatrix, m_sTransform);
            if (!m_obAnchorPointInPoints.equals(MMPoint(0, 0))) {
                m_sTransform =
                    MMAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
            }
        }

        if (m_bAdditionalTransformDirty) {
            m_sTransform = MMAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
            m_bAdditionalTransformDirty = false;
        }
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

// Takes the size and anchor from the bones' present displays, so that the armature's own origin
// becomes the anchor point.
void MMArmature::updateOffsetPoint()
{
    MMRect rect = boundingBox();
    setContentSize(rect.size);
    m_pOffsetPoint = MMPoint(-rect.origin.x, -rect.origin.y);
    // An empty box would mean dividing by zero, so the anchor then stays as it was.
    if (rect.size.width != 0 && rect.size.height != 0) {
        setAnchorPoint(MMPoint(m_pOffsetPoint.x / rect.size.width, m_pOffsetPoint.y / rect.size.height));
    }
}

// Unites the boxes of the bones' displays and returns the result in the parent's coordinates.
// Children that are not bones do not count.
MMRect MMArmature::boundingBox()
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pChildren, object)
    {
        MMBone* bone = dynamic_cast<MMBone*>(object);
        if (!bone) continue;
        MMRect r = bone->getDisplayManager()->getBoundingBox();
        // Empty displays are left out, and the first real box sets the limits; otherwise the zeros
        // above would stretch the result to the origin.
        if (r.size.width == 0 || r.size.height == 0) continue;
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    MMRect box(minX, minY, maxX - minX, maxY - minY);
    return MMRectApplyAffineTransform(box, nodeToParentTransform());
}

// Takes the place of the usual node visit: children are not visited one by one here, since draw
// walks them itself and batches the skins.
void MMArmature::visit()
{
    if (!m_bVisible) return;
    kmGLPushMatrix();
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->beforeDraw();
    transform();
    // Must come before draw, which paints in child-list order.
    sortAllChildren();
    draw();
    m_uOrderOfArrival = 0;
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->afterDraw(this);
    kmGLPopMatrix();
}

// Sets the GL state that skins are drawn with. It runs again after each foreign node, which may
// have changed the shader or blend function.
void MMArmature::setUpDrawState()
{
    mmGLEnable(m_eGLServerState);
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    mmGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
}

// Draws and empties the current atlas. The quads are blended with whatever function is set at that
// moment, so callers flush before changing it.
void MMArmature::flushAtlas()
{
    if (!m_pAtlas) return;
    m_pAtlas->drawQuads();
    m_pAtlas->removeAllQuads();
}

void MMArmature::draw()
{
    // Only an outermost armature without a batch node prepares the state; a nested one continues
    // with what its parent has set up.
    if (!m_pParentBone && !m_pBatchNode) {
        setUpDrawState();
        // Flushed at the end of the last frame: nothing is pending.
        m_pAtlas = nullptr;
    }

    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pChildren, object)
    {
        MMBone* bone = dynamic_cast<MMBone*>(object);
        if (!bone) {
            // Skins collected so far lie behind this child, so they have to be drawn before it.
            flushAtlas();
            static_cast<MMNode*>(object)->visit();
            setUpDrawState();
            continue;
        }
        MMNode* node = bone->getDisplayRenderNode();
        if (!node) continue;

        switch (bone->getDisplayRenderNodeType()) {
        case DISPLAY_SPRITE: {
            MMSkin* skin = static_cast<MMSkin*>(node);
            MMTextureAtlas* atlas = skin->getTextureAtlas();
            mmBlendFunc func = bone->getBlendFunc();
            const bool ownBlend = !isDefaultBlend(func);
            // Pending quads belong to another atlas or need the default blend function, so they go
            // out before this skin is added.
            if (m_pAtlas != atlas || ownBlend) flushAtlas();
            m_pAtlas = atlas;
            // An empty skin has no texture and nothing to draw.
            if (!m_pAtlas) break;
            // Makes room before the skin is added; if the atlas cannot grow, drawing stops here.
            if (m_pAtlas->getCapacity() == m_pAtlas->getTotalQuads() &&
                !m_pAtlas->resizeCapacity(m_pAtlas->getCapacity() * 2)) {
                return;
            }
            skin->updateTransform();
            if (ownBlend) {
                // The atlas was flushed above, so only this skin is drawn with its own function
                // before the armature's is restored.
                mmGLBlendFunc(func.src, func.dst);
                flushAtlas();
                mmGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
            }
            break;
        }
        case DISPLAY_ARMATURE: {
            MMArmature* armature = static_cast<MMArmature*>(node);
            // The nested armature goes on filling the current atlas and flushes it
            // itself when its first skin needs another one.
            armature->setTextureAtlas(m_pAtlas);
            armature->draw();
            // The nested armature may have moved on to another atlas and left quads in it; taking
            // it back lets this loop add to them or flush them.
            m_pAtlas = armature->getTextureAtlas();
            break;
        }
        default:
            // Same order as for children that are not bones: flush, let the node draw itself, then
            // restore the state.
            flushAtlas();
            node->visit();
            setUpDrawState();
            break;
        }
    }

    // Nested armatures leave their last quads pending for the outermost one, which flushes them
    // here.
    if (m_pAtlas && !m_pBatchNode && !m_pParentBone) flushAtlas();
}

// Outlines the collider bodies of every bone as closed polygons, using their calculated vertices.
void MMArmature::drawContour()
{
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pBoneDic, element)
    {
        MMBone* bone = static_cast<MMBone*>(element->getObject());
        MMArray* bodyList = bone->getColliderBodyList();
        MMObject* object = nullptr;
        MMARRAY_FOREACH(bodyList, object)
        {
            ColliderBody* body = static_cast<ColliderBody*>(object);
            MMArray* vertexList = body->getCalculatedVertexList();
            std::vector<MMPoint> points;
            MMObject* vertexObject = nullptr;
            MMARRAY_FOREACH(vertexList, vertexObject)
            {
                MMContourVertex2* vertex = static_cast<MMContourVertex2*>(vertexObject);
                // The drawing call takes one contiguous array of points, so the vertex objects are
                // copied into a vector.
                points.emplace_back(vertex->x, vertex->y);
            }
            if (!points.empty()) mmDrawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
        }
    }
}

}  // namespace extension
}  // namespace marmot
