/*
 * Builds one decorative display for each entry of a bone's data and switches which of them is
 * shown. An index change goes through changeDisplayWithIndex to setCurrentDecorativeDisplay, which
 * moves collider activity, the bone's child armature link and the retained render node from the
 * old display to the new one. init has to come first, because it creates the list that the index
 * lookups read.
 */
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"
#include "extensions/MarmotStudio/Armature/display/MMDecorativeDisplay.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayFactory.h"
#include "extensions/MarmotStudio/Armature/physics/MMColliderDetector.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

MMDisplayManager::MMDisplayManager()
    : m_pDecoDisplayList(nullptr),
      m_pDisplayRenderNode(nullptr),
      m_eDisplayRenderNodeType(DISPLAY_NONE),
      m_pCurrentDecoDisplay(nullptr),
      m_iDisplayIndex(-1),
      m_bForceChangeDisplay(false),
      m_bVisible(true),
      m_pBone(nullptr)
{
}

MMDisplayManager::~MMDisplayManager()
{
    if (m_pDecoDisplayList) m_pDecoDisplayList->release();
    // The manager holds its own reference to the node, so the node can still be detached here
    // after the list has been released.
    if (m_pDisplayRenderNode) {
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        if (m_pDisplayRenderNode->retainCount() > 0) m_pDisplayRenderNode->release();
    }
}

bool MMDisplayManager::init(MMBone* bone)
{
    m_pBone = bone;
    initDisplayList(bone ? bone->getBoneData() : nullptr);
    return true;
}

void MMDisplayManager::initDisplayList(MMBoneData* boneData)
{
    // The current display belongs to the old list.
    if (m_pCurrentDecoDisplay || m_pDisplayRenderNode) {
        // Must run before the list is released below, because it still reads the old display to
        // switch off its collider.
        setCurrentDecorativeDisplay(nullptr);
        // Without this reset, a later change to the same index in the new list would count as no
        // change and show nothing.
        m_iDisplayIndex = -1;
    }
    if (m_pDecoDisplayList) m_pDecoDisplayList->release();
    m_pDecoDisplayList = new MMArray();
    m_pDecoDisplayList->init();
    // A bone without data ends up with an empty list rather than a null one, so index lookups
    // still work and ignore every index from 0 up.
    if (!boneData) return;

    MMObject* object = nullptr;
    MMARRAY_FOREACH(boneData->displayDataList, object)
    {
        MMDisplayData* displayData = static_cast<MMDisplayData*>(object);
        MMDecorativeDisplay* decoDisplay = MMDecorativeDisplay::create();
        decoDisplay->setDisplayData(displayData);
        MMDisplayFactory::createDisplay(m_pBone, decoDisplay);
        m_pDecoDisplayList->addObject(decoDisplay);
    }
}

void MMDisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // Key frames of a bone without displays still carry index 0: nothing to change.
    if (index >= static_cast<int>(m_pDecoDisplayList->count())) return;
    // The flag is only recorded. It is stored even when the index is already current, but the next
    // line then returns without rebuilding the display.
    m_bForceChangeDisplay = force;
    if (m_iDisplayIndex == index) return;
    m_iDisplayIndex = index;

    if (index < 0) {
        if (m_pDisplayRenderNode) m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        setCurrentDecorativeDisplay(nullptr);
        return;
    }
    setCurrentDecorativeDisplay(static_cast<MMDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(index)));
}

// Swaps the current display in a fixed order: colliders first, then the old node is unlinked and
// released, then the new node is linked, tinted and retained. Null leaves no node and the type
// DISPLAY_NONE.
void MMDisplayManager::setCurrentDecorativeDisplay(MMDecorativeDisplay* decoDisplay)
{
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getColliderDetector()) {
        m_pCurrentDecoDisplay->getColliderDetector()->setActive(false);
    }
    m_pCurrentDecoDisplay = decoDisplay;
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getColliderDetector()) {
        m_pCurrentDecoDisplay->getColliderDetector()->setActive(true);
    }

    MMNode* displayRenderNode = m_pCurrentDecoDisplay ? m_pCurrentDecoDisplay->getDisplay() : nullptr;
    if (m_pDisplayRenderNode) {
        // Clears the link on the bone before the node goes, so the bone does not keep pointing at
        // an armature it no longer shows.
        if (dynamic_cast<MMArmature*>(m_pDisplayRenderNode) && m_pBone) m_pBone->setChildArmature(nullptr);
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        m_pDisplayRenderNode->release();
    }
    m_pDisplayRenderNode = displayRenderNode;

    if (!m_pDisplayRenderNode) {
        m_eDisplayRenderNodeType = DISPLAY_NONE;
        return;
    }

    if (MMArmature* armature = dynamic_cast<MMArmature*>(m_pDisplayRenderNode)) {
        if (m_pBone) {
            // The link is made in both directions: the bone learns its child armature and the
            // armature its parent bone.
            m_pBone->setChildArmature(armature);
            armature->setParentBone(m_pBone);
        }
    } else {
        // Reached by sprites as well as particle systems, since the test above only separates out
        // armatures.
        MMDisplayFactory::restartParticleDisplay(m_pDisplayRenderNode);
    }

    if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(m_pDisplayRenderNode)) {
        if (m_pBone) {
            // The node takes the bone's present colour and opacity, as it may have missed changes
            // while another display was shown.
            rgba->setColor(m_pBone->getDisplayedColor());
            rgba->setOpacity(m_pBone->getDisplayedOpacity());
        }
    }

    // Balanced by the release at the next switch or in the destructor.
    m_pDisplayRenderNode->retain();
    // Visibility belongs to the manager, so a hidden bone stays hidden when its display changes.
    m_pDisplayRenderNode->setVisible(m_bVisible);
    m_eDisplayRenderNodeType = m_pCurrentDecoDisplay->getDisplayData()
                                   ? m_pCurrentDecoDisplay->getDisplayData()->displayType
                                   : DISPLAY_NONE;
}

MMDecorativeDisplay* MMDisplayManager::getDecorativeDisplayByIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pDecoDisplayList->count())) return nullptr;
    return static_cast<MMDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(index));
}

void MMDisplayManager::setVisible(bool visible)
{
    if (!m_pDisplayRenderNode) return;
    m_bVisible = visible;
    m_pDisplayRenderNode->setVisible(visible);
}

MMRect MMDisplayManager::getBoundingBox()
{
    if (!m_pDisplayRenderNode) return MMRect(0, 0, 0, 0);
    if (MMArmature* armature = dynamic_cast<MMArmature*>(m_pDisplayRenderNode)) return armature->boundingBox();
    return m_pDisplayRenderNode->boundingBox();
}

// Only sprite displays can be hit. The test runs in the sprite's own space, so a rotated or scaled
// sprite is tested against its real outline and not its bounding box. Edges count as inside: for a
// 100 by 50 sprite, local (100, 50) hits and (101, 20) misses.
bool MMDisplayManager::containPoint(MMPoint& point)
{
    if (!m_bVisible || m_iDisplayIndex < 0) return false;
    if (m_eDisplayRenderNodeType != DISPLAY_SPRITE || !m_pDisplayRenderNode) return false;
    MMNode* sprite = m_pDisplayRenderNode->getChildByTag(0);
    if (!sprite) return false;
    MMPoint local = sprite->convertToNodeSpace(point);
    const MMSize& size = sprite->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool MMDisplayManager::containPoint(float x, float y)
{
    // The other overload takes a non-const reference, which cannot bind to a temporary, so the
    // point needs a name.
    MMPoint point(x, y);
    return containPoint(point);
}

}  // namespace extension
}  // namespace marmot
