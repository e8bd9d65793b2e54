/*
 * Turns a bone's rest pose, tween pose and own node settings into a transform in armature space,
 * and passes the result on to its display and its child bones. The flow runs down the tree: update
 * composes the bone, refreshes the display, then updates the children, which build on their
 * parent's finished world info. The dirty flag decides whether a pose is composed again, and it
 * reaches the children because the parent clears it last. Call init before setBoneData or
 * setArmature, since both use the helpers it creates.
 */
#include "extensions/MarmotStudio/Armature/MMBone.h"

#include <algorithm>

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/animation/MMTween.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/display/MMDecorativeDisplay.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayFactory.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "extensions/MarmotStudio/Armature/physics/MMColliderDetector.h"
#include "extensions/MarmotStudio/Armature/utils/MMTransformHelp.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

namespace {
// From this export version on, poses are stored relative to the rest pose.
const float kVersionCombined = 0.3f;
}  // namespace

MMBone* MMBone::create(const char* name)
{
    MMBone* bone = new MMBone();
    if (bone->init(name)) {
        bone->autorelease();
        return bone;
    }
    bone->release();
    return nullptr;
}

// A new bone starts dirty, so its first update composes a full transform.
MMBone::MMBone()
    : m_pBoneData(nullptr),
      m_pArmature(nullptr),
      m_pChildArmature(nullptr),
      m_pDisplayManager(nullptr),
      m_bIgnoreMovementBoneData(false),
      m_pTween(nullptr),
      m_pTweenData(nullptr),
      m_pParentBone(nullptr),
      m_bBoneTransformDirty(true),
      m_tWorldTransform(MMAffineTransformMakeIdentity()),
      m_pWorldInfo(nullptr),
      m_pArmatureParentBone(nullptr),
      m_fDataVersion(0.0f),
      m_sBlendFunc(kMMBlendFuncPremultiplied),
      m_bBlendDirty(false),
      m_pChildBones(nullptr)
{
}

// Only the objects this bone holds a reference to are released. The armature and both parent bone
// pointers are plain back references. The display list has to be walked before the display manager
// that supplies it is released.
MMBone::~MMBone()
{
    // Nested armatures made for this bone's displays may be held elsewhere: they
    // must not keep pointing at it.
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pDisplayManager ? m_pDisplayManager->getDecorativeDisplayList() : nullptr, object)
    {
        MMArmature* nested = dynamic_cast<MMArmature*>(static_cast<MMDecorativeDisplay*>(object)->getDisplay());
        if (nested && nested->getParentBone() == this) nested->setParentBone(nullptr);
    }
    if (m_pChildBones) m_pChildBones->release();
    if (m_pTween) m_pTween->release();
    if (m_pDisplayManager) m_pDisplayManager->release();
    if (m_pTweenData) m_pTweenData->release();
    if (m_pWorldInfo) m_pWorldInfo->release();
    if (m_pBoneData) m_pBoneData->release();
    if (m_pChildArmature) m_pChildArmature->release();
}

bool MMBone::init() { return init(nullptr); }

// May run again on a live bone: each helper is released before a fresh one replaces it, so
// pointers fetched earlier through the getters must not be kept across a second call.
bool MMBone::init(const char* name)
{
    if (!MMNodeRGBA::init()) return false;
    if (name) m_strName = name;

    if (m_pTweenData) m_pTweenData->release();
    m_pTweenData = new MMFrameData();

    if (m_pTween) m_pTween->release();
    m_pTween = new MMTween();
    m_pTween->init(this);

    if (m_pDisplayManager) m_pDisplayManager->release();
    m_pDisplayManager = new MMDisplayManager();
    m_pDisplayManager->init(this);

    if (m_pWorldInfo) m_pWorldInfo->release();
    m_pWorldInfo = new MMBaseData();

    if (m_pBoneData) m_pBoneData->release();
    m_pBoneData = new MMBoneData();
    m_pBoneData->init();
    return true;
}

// Passing the data already held still reloads the name, z-order and display list, so this also
// serves to apply edits made to that data. Null changes nothing.
void MMBone::setBoneData(MMBoneData* boneData)
{
    if (!boneData) return;
    if (boneData != m_pBoneData) {
        boneData->retain();
        if (m_pBoneData) m_pBoneData->release();
        m_pBoneData = boneData;
    }
    m_strName = m_pBoneData->name;
    setZOrder(m_pBoneData->zOrder);
    m_pDisplayManager->initDisplayList(boneData);
}

// Copies the animation, data version and parent bone out of the armature at this moment. If one of
// them changes on the armature later, the bone sees it only after another call. An armature
// without data leaves the version as it was.
void MMBone::setArmature(MMArmature* armature)
{
    m_pArmature = armature;
    if (m_pArmature) {
        m_pTween->setAnimation(m_pArmature->getAnimation());
        if (m_pArmature->getArmatureData()) m_fDataVersion = m_pArmature->getArmatureData()->dataVersion;
        m_pArmatureParentBone = m_pArmature->getParentBone();
    } else {
        m_pArmatureParentBone = nullptr;
    }
}

void MMBone::setDisplayManager(MMDisplayManager* displayManager)
{
    if (displayManager == m_pDisplayManager) return;
    if (displayManager) displayManager->retain();
    if (m_pDisplayManager) m_pDisplayManager->release();
    m_pDisplayManager = displayManager;
}

void MMBone::update(float delta)
{
    // A moved parent forces its children to be composed again even if their own tracks hold still.
    // The second test does the same for a nested armature whose host bone moved.
    if (m_pParentBone) m_bBoneTransformDirty = m_bBoneTransformDirty || m_pParentBone->isTransformDirty();
    if (m_pArmatureParentBone && !m_bBoneTransformDirty) {
        m_bBoneTransformDirty = m_pArmatureParentBone->isTransformDirty();
    }

    if (m_bBoneTransformDirty) {
        // Composed into locals: the tween data keeps the pose relative to the rest
        // pose, so a bone made dirty by its parent while its own track holds still
        // does not add the rest pose a second time.
        float x = m_pTweenData->x, y = m_pTweenData->y;
        float scaleX = m_pTweenData->scaleX, scaleY = m_pTweenData->scaleY;
        float skewX = m_pTweenData->skewX, skewY = m_pTweenData->skewY;
        // Scales combine by addition around a neutral 1: a tween scale of 1.2 over a rest scale of
        // 1.5 gives 1.2 + 1.5 - 1 = 1.7, and a tween scale of 1 leaves the rest scale alone.
        if (m_fDataVersion >= kVersionCombined) {
            x += m_pBoneData->x;
            y += m_pBoneData->y;
            scaleX = scaleX + m_pBoneData->scaleX - 1;
            scaleY = scaleY + m_pBoneData->scaleY - 1;
            skewX += m_pBoneData->skewX;
            skewY += m_pBoneData->skewY;
        }

        // The node's own position, scale, skew and rotation come on top of the animation, so code
        // can offset a bone while it plays. Rotation enters the two skews with opposite signs:
        // both rotation fields at 30 and no other skew give skewX 30 and skewY -30.
        m_pWorldInfo->x = x + m_obPosition.x;
        m_pWorldInfo->y = y + m_obPosition.y;
        m_pWorldInfo->scaleX = scaleX * m_fScaleX;
        m_pWorldInfo->scaleY = scaleY * m_fScaleY;
        m_pWorldInfo->skewX = skewX + m_fSkewX + m_fRotationX;
        m_pWorldInfo->skewY = skewY + m_fSkewY - m_fRotationY;

        // Only a bone without a parent bone takes the host bone's transform directly. The others
        // already receive it through their parent, and applying it here too would count it twice.
        if (m_pParentBone) {
            applyParentTransform(m_pParentBone);
        } else if (m_pArmatureParentBone) {
            applyParentTransform(m_pArmatureParentBone);
        }

        MMTransformHelp::nodeToMatrix(*m_pWorldInfo, m_tWorldTransform);
        // setArmature sets and clears this pointer together with m_pArmature, so the armature can
        // be used here without a test.
        if (m_pArmatureParentBone) {
            m_tWorldTransform = MMAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToParentTransform());
        }
    }

    // Runs even for a clean bone. When only the armature moved, the bone's matrix in armature
    // space still holds, but the display has to be told that its place changed.
    MMDisplayFactory::updateDisplay(this, delta,
                                    m_bBoneTransformDirty || (m_pArmature && m_pArmature->getArmatureTransformDirty()));

    if (m_pChildBones) {
        for (unsigned int i = 0; i < m_pChildBones->count(); ++i) {
            static_cast<MMBone*>(m_pChildBones->objectAtIndex(i))->update(delta);
        }
    }
    // Cleared only after the children have run, because they read this flag at the start of their
    // own update.
    m_bBoneTransformDirty = false;
}

// The parent must already be composed. The position goes through the parent's matrix, scales
// multiply and skews add. With a parent matrix of a=0, b=1, c=-1, d=0 and a parent at (100, 50), a
// child at (10, 0) lands at (100, 60). x and y are copied first because the second formula still
// needs the old x.
void MMBone::applyParentTransform(MMBone* parent)
{
    float x = m_pWorldInfo->x;
    float y = m_pWorldInfo->y;
    const MMAffineTransform& p = parent->m_tWorldTransform;
    const MMBaseData* parentInfo = parent->m_pWorldInfo;
    m_pWorldInfo->x = x * p.a + y * p.c + parentInfo->x;
    m_pWorldInfo->y = x * p.b + y * p.d + parentInfo->y;
    m_pWorldInfo->scaleX = m_pWorldInfo->scaleX * parentInfo->scaleX;
    m_pWorldInfo->scaleY = m_pWorldInfo->scaleY * parentInfo->scaleY;
    m_pWorldInfo->skewX = m_pWorldInfo->skewX + parentInfo->skewX;
    m_pWorldInfo->skewY = m_pWorldInfo->skewY + parentInfo->skewY;
}

void MMBone::setOpacity(uint8_t opacity)
{
    MMNodeRGBA::setOpacity(opacity);
    updateColor();
}

void MMBone::setColor(const mmColor3B& color)
{
    MMNodeRGBA::setColor(color);
    updateColor();
}

void MMBone::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // The bone's own factor goes back to full before the base class combines it with the parent's.
    // The bone's own alpha then comes from the tween data in updateColor.
    _realOpacity = 255;
    MMNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void MMBone::updateDisplayedColor(const mmColor3B& parentColor)
{
    _realColor = mmColor3B{255, 255, 255};
    MMNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

// Multiplies the displayed colour by the tween's colour and hands it to the current display. A
// shown value of 200 with a tween value of 128 gives 100; a tween value of 300 counts as 255 and
// leaves 200. Without a display, or with one that has no colour protocol, nothing happens.
void MMBone::updateColor()
{
    MMRGBAProtocol* protocol = dynamic_cast<MMRGBAProtocol*>(getDisplayRenderNode());
    if (!protocol) return;
    // A channel eased past its key frames may leave the byte range: it
    // saturates there rather than overflowing the product.
    auto tint = [](uint8_t shown, int tween) {
        return static_cast<uint8_t>(shown * std::clamp(tween, 0, 255) / 255);
    };
    mmColor3B color;
    color.r = tint(_displayedColor.r, m_pTweenData->r);
    color.g = tint(_displayedColor.g, m_pTweenData->g);
    color.b = tint(_displayedColor.b, m_pTweenData->b);
    protocol->setColor(color);
    protocol->setOpacity(tint(_displayedOpacity, m_pTweenData->a));
}

// Newer data stores the tween's z-order as an offset: rest 5 and tween -2 give 3. Older data
// stores the final value.
void MMBone::updateZOrder()
{
    if (m_fDataVersion >= kVersionCombined) {
        setZOrder(m_pTweenData->zOrder + m_pBoneData->zOrder);
    } else {
        setZOrder(m_pTweenData->zOrder);
    }
}

void MMBone::setZOrder(int zOrder)
{
    // Re-sorting the armature's children costs: only on a real change.
    if (m_nZOrder != zOrder) MMNodeRGBA::setZOrder(zOrder);
}

// The list holds the child, while the child gets only a plain pointer back. Adding the same child
// twice has no effect.
void MMBone::addChildBone(MMBone* child)
{
    if (!child) return;
    if (!m_pChildBones) {
        m_pChildBones = new MMArray();
        m_pChildBones->initWithCapacity(4);
    }
    if (!m_pChildBones->containsObject(child)) {
        m_pChildBones->addObject(child);
        child->setParentBone(this);
    }
}

void MMBone::removeChildBone(MMBone* bone, bool recursion)
{
    if (!m_pChildBones || !bone || !m_pChildBones->containsObject(bone)) return;
    if (recursion) {
        MMArray* children = bone->m_pChildBones;
        // Each pass takes the last child off this same list, so the loop ends when the list is
        // empty. Without recursion the removed bone keeps its subtree.
        while (children && children->count() > 0) {
            MMBone* child = static_cast<MMBone*>(children->lastObject());
            bone->removeChildBone(child, recursion);
        }
    }
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    // Must stay last: the list may hold the final reference to the bone, so it can be gone after
    // this line.
    m_pChildBones->removeObject(bone);
}

void MMBone::removeFromParent(bool recursion)
{
    if (m_pParentBone) m_pParentBone->removeChildBone(this, recursion);
}

void MMBone::setChildArmature(MMArmature* armature)
{
    if (armature == m_pChildArmature) return;
    // The back pointer is cut before the release below, which may destroy the old armature.
    if (!armature && m_pChildArmature) m_pChildArmature->setParentBone(nullptr);
    if (armature) armature->retain();
    if (m_pChildArmature) m_pChildArmature->release();
    m_pChildArmature = armature;
}

void MMBone::setBlendFunc(const mmBlendFunc& blendFunc)
{
    if (m_sBlendFunc.src != blendFunc.src || m_sBlendFunc.dst != blendFunc.dst) {
        m_sBlendFunc = blendFunc;
        m_bBlendDirty = true;
    }
}

MMAffineTransform MMBone::nodeToArmatureTransform() { return m_tWorldTransform; }

// The bone's matrix is applied first and the armature's second. A bone without an armature returns
// its armature-space matrix unchanged.
MMAffineTransform MMBone::nodeToWorldTransform()
{
    if (!m_pArmature) return m_tWorldTransform;
    return MMAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToWorldTransform());
}

MMNode* MMBone::getDisplayRenderNode() { return m_pDisplayManager ? m_pDisplayManager->getDisplayRenderNode() : nullptr; }

int MMBone::getDisplayRenderNodeType()
{
    return m_pDisplayManager ? m_pDisplayManager->getDisplayRenderNodeType() : DISPLAY_NONE;
}

void MMBone::changeDisplayWithIndex(int index, bool force)
{
    m_pDisplayManager->changeDisplayWithIndex(index, force);
}

MMArray* MMBone::getColliderBodyList()
{
    MMDecorativeDisplay* display = m_pDisplayManager->getCurrentDecorativeDisplay();
    if (!display || !display->getColliderDetector()) return nullptr;
    return display->getColliderDetector()->getColliderBodyList();
}

}  // namespace extension
}  // namespace marmot
