/*
 * Implements the scene tree: each node places, orders and draws its children and passes enter,
 * exit and cleanup calls down to them. Setters of position, scale, rotation and skew just raise
 * dirty flags, and the matrices are rebuilt when next asked for. visit applies the matrix, sorts
 * the children if needed and draws them around the node itself. Timers and actions live in a
 * scheduler and an action manager, registered under the node and paused while it is not running.
 * Parents are plain pointers, so a dying node clears them in its children.
 */
#include "marmot/base_nodes/MMNode.h"

#include "marmot/MMDirector.h"
#include "marmot/MMCamera.h"
#include "marmot/MMMacros.h"
#include "marmot/MMScheduler.h"
#include "marmot/actions/MMAction.h"
#include "marmot/actions/MMActionManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/effects/MMGrid.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/support/component/MMComponentContainer.h"
#include "marmot/touch_dispatcher/MMTouch.h"

#include <cmath>

namespace marmot {

namespace {

// Numbers children as they are added or reordered; ties of z-order sort by it.
unsigned int s_globalOrderOfArrival = 1;

// Spreads the 2D transform over a column-major 4x4 matrix: a, b and c, d go into the first two
// columns and tx, ty into the last. Z passes through unchanged until transform() writes a depth
// into mat[14].
void affineToGL(const MMAffineTransform& t, kmMat4* m)
{
    float* mat = m->mat;
    mat[2] = mat[3] = mat[6] = mat[7] = mat[8] = mat[9] = mat[11] = mat[14] = 0.0f;
    mat[10] = mat[15] = 1.0f;
    mat[0] = t.a;
    mat[4] = t.c;
    mat[12] = t.tx;
    mat[1] = t.b;
    mat[5] = t.d;
    mat[13] = t.ty;
}

} // namespace

MMNode::MMNode()
    : m_fRotationX(0.0f)
    , m_fRotationY(0.0f)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_fVertexZ(0.0f)
    , m_fSkewX(0.0f)
    , m_fSkewY(0.0f)
    , m_sAdditionalTransform(MMAffineTransformMakeIdentity())
    , m_sTransform(MMAffineTransformMakeIdentity())
    , m_sInverse(MMAffineTransformMakeIdentity())
    , m_pCamera(nullptr)
    , m_pGrid(nullptr)
    , m_nZOrder(0)
    , m_pChildren(nullptr)
    , m_pParent(nullptr)
    , m_nTag(kMMNodeTagInvalid)
    , m_pUserData(nullptr)
    , m_pUserObject(nullptr)
    , m_pShaderProgram(nullptr)
    , m_eGLServerState(mmGLServerState(0))
    , m_uOrderOfArrival(0)
    , m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_bRunning(false)
    , m_bTransformDirty(true)
    , m_bInverseDirty(true)
    , m_bAdditionalTransformDirty(false)
    , m_bVisible(true)
    , m_bIgnoreAnchorPointForPosition(false)
    , m_bReorderChildDirty(false)
    , m_nScriptHandler(0)
    , m_nUpdateScriptHandler(0)
    , m_eScriptType(0)
    , m_pComponentContainer(nullptr)
{
    // Scheduler and action manager come from the director and are shared; each node holds a
    // reference to the ones it uses.
    MMDirector* director = MMDirector::sharedDirector();
    m_pScheduler = director->getScheduler();
    MM_SAFE_RETAIN(m_pScheduler);
    m_pActionManager = director->getActionManager();
    MM_SAFE_RETAIN(m_pActionManager);
    m_pComponentContainer = new MMComponentContainer(this);
}

MMNode::~MMNode()
{
    // Components first: removing them unschedules through the scheduler.
    if (m_pComponentContainer) {
        m_pComponentContainer->removeAll();
        delete m_pComponentContainer;
        m_pComponentContainer = nullptr;
    }
    unregisterScriptHandler();
    MM_SAFE_RELEASE(m_pActionManager);
    MM_SAFE_RELEASE(m_pScheduler);
    MM_SAFE_RELEASE(m_pCamera);
    MM_SAFE_RELEASE(m_pGrid);
    MM_SAFE_RELEASE(m_pShaderProgram);
    MM_SAFE_RELEASE(m_pUserObject);

    // A child may outlive this node through another reference, and must not keep a pointer to a
    // destroyed parent.
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            MMNode* pChild = static_cast<MMNode*>(child);
            if (pChild)
                pChild->m_pParent = nullptr;
        }
    }
    MM_SAFE_RELEASE(m_pChildren);
}

bool MMNode::init()
{
    return true;
}

MMNode* MMNode::create()
{
    MMNode* pRet = new MMNode();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

int MMNode::getZOrder() { return m_nZOrder; }
// Stores the value without asking for a sort; insertChild and reorderChild raise the flag
// themselves.
void MMNode::_setZOrder(int z) { m_nZOrder = z; }

void MMNode::setZOrder(int z)
{
    _setZOrder(z);
    if (m_pParent)
        m_pParent->reorderChild(this, z);
}

float MMNode::getVertexZ() { return m_fVertexZ; }
// No dirty flag is needed: transform() reads the depth afresh each time, outside the cached
// matrix.
void MMNode::setVertexZ(float var) { m_fVertexZ = var; }

float MMNode::getScaleX() { return m_fScaleX; }
void MMNode::setScaleX(float newScaleX)
{
    m_fScaleX = newScaleX;
    m_bTransformDirty = m_bInverseDirty = true;
}

float MMNode::getScaleY() { return m_fScaleY; }
void MMNode::setScaleY(float newScaleY)
{
    m_fScaleY = newScaleY;
    m_bTransformDirty = m_bInverseDirty = true;
}

// Gives the X scale alone, which stands for both axes only while they are equal.
float MMNode::getScale() { return m_fScaleX; }
void MMNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    m_bTransformDirty = m_bInverseDirty = true;
}

void MMNode::setScale(float fScaleX, float fScaleY)
{
    m_fScaleX = fScaleX;
    m_fScaleY = fScaleY;
    m_bTransformDirty = m_bInverseDirty = true;
}

const MMPoint& MMNode::getPosition() { return m_obPosition; }
void MMNode::setPosition(const MMPoint& newPosition)
{
    m_obPosition = newPosition;
    m_bTransformDirty = m_bInverseDirty = true;
}

void MMNode::getPosition(float* x, float* y)
{
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void MMNode::setPosition(float x, float y) { setPosition(MMPoint(x, y)); }
float MMNode::getPositionX() { return m_obPosition.x; }
float MMNode::getPositionY() { return m_obPosition.y; }
void MMNode::setPositionX(float x) { setPosition(MMPoint(x, m_obPosition.y)); }
void MMNode::setPositionY(float y) { setPosition(MMPoint(m_obPosition.x, y)); }

float MMNode::getSkewX() { return m_fSkewX; }
void MMNode::setSkewX(float newSkewX)
{
    m_fSkewX = newSkewX;
    m_bTransformDirty = m_bInverseDirty = true;
}

float MMNode::getSkewY() { return m_fSkewY; }
void MMNode::setSkewY(float newSkewY)
{
    m_fSkewY = newSkewY;
    m_bTransformDirty = m_bInverseDirty = true;
}

const MMPoint& MMNode::getAnchorPointInPoints() { return m_obAnchorPointInPoints; }
const MMPoint& MMNode::getAnchorPoint() { return m_obAnchorPoint; }
void MMNode::setAnchorPoint(const MMPoint& point)
{
    if (!point.equals(m_obAnchorPoint)) {
        m_obAnchorPoint = point;
        // The anchor is a fraction of the content size: 0.5, 0.5 on a 200 by 100 node gives 100,
        // 50 in points.
        m_obAnchorPointInPoints =
            MMPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        m_bTransformDirty = m_bInverseDirty = true;
    }
}

const MMSize& MMNode::getContentSize() const { return m_obContentSize; }
void MMNode::setContentSize(const MMSize& size)
{
    if (!size.equals(m_obContentSize)) {
        m_obContentSize = size;
        m_obAnchorPointInPoints =
            MMPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        m_bTransformDirty = m_bInverseDirty = true;
    }
}

bool MMNode::isVisible() { return m_bVisible; }
void MMNode::setVisible(bool var) { m_bVisible = var; }

// Gives the X angle alone; setRotation writes the same angle to both axes.
float MMNode::getRotation() { return m_fRotationX; }
void MMNode::setRotation(float newRotation)
{
    m_fRotationX = m_fRotationY = newRotation;
    m_bTransformDirty = m_bInverseDirty = true;
}

float MMNode::getRotationX() { return m_fRotationX; }
void MMNode::setRotationX(float fRotationX)
{
    m_fRotationX = fRotationX;
    m_bTransformDirty = m_bInverseDirty = true;
}

float MMNode::getRotationY() { return m_fRotationY; }
void MMNode::setRotationY(float fRotationY)
{
    m_fRotationY = fRotationY;
    m_bTransformDirty = m_bInverseDirty = true;
}

unsigned int MMNode::getOrderOfArrival() { return m_uOrderOfArrival; }
void MMNode::setOrderOfArrival(unsigned int uOrderOfArrival) { m_uOrderOfArrival = uOrderOfArrival; }
mmGLServerState MMNode::getGLServerState() { return m_eGLServerState; }
void MMNode::setGLServerState(mmGLServerState glServerState) { m_eGLServerState = glServerState; }

bool MMNode::isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }
void MMNode::ignoreAnchorPointForPosition(bool newValue)
{
    if (newValue != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = newValue;
        m_bTransformDirty = m_bInverseDirty = true;
    }
}

MMArray* MMNode::getChildren() { return m_pChildren; }
unsigned int MMNode::getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }
MMNode* MMNode::getParent() { return m_pParent; }
// Kept without a reference; the parent's destructor and its removal methods reset it to null.
void MMNode::setParent(MMNode* var) { m_pParent = var; }

MMGridBase* MMNode::getGrid() { return m_pGrid; }
void MMNode::setGrid(MMGridBase* pGrid)
{
    // Retain comes before release, so setting the same grid again cannot destroy it in between.
    MM_SAFE_RETAIN(pGrid);
    MM_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
}

int MMNode::getTag() const { return m_nTag; }
void MMNode::setTag(int var) { m_nTag = var; }
void* MMNode::getUserData() { return m_pUserData; }
// The pointer is only stored, so its lifetime is the caller's concern, unlike that of the user
// object below, which is retained.
void MMNode::setUserData(void* var) { m_pUserData = var; }
MMObject* MMNode::getUserObject() { return m_pUserObject; }
void MMNode::setUserObject(MMObject* pUserObject)
{
    MM_SAFE_RETAIN(pUserObject);
    MM_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = pUserObject;
}

MMGLProgram* MMNode::getShaderProgram() { return m_pShaderProgram; }
void MMNode::setShaderProgram(MMGLProgram* pShaderProgram)
{
    MM_SAFE_RETAIN(pShaderProgram);
    MM_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = pShaderProgram;
}

bool MMNode::isRunning() { return m_bRunning; }

MMCamera* MMNode::getCamera()
{
    // Created on first use and released by the destructor, so transform() can skip the camera step
    // for nodes that never asked for one.
    if (!m_pCamera)
        m_pCamera = new MMCamera();
    return m_pCamera;
}

void MMNode::registerScriptHandler(int nHandler)
{
    unregisterScriptHandler();
    m_nScriptHandler = nHandler;
}

void MMNode::unregisterScriptHandler()
{
    m_nScriptHandler = 0;
}

MMRect MMNode::boundingBox()
{
    // The result is in the parent's coordinates and comes from this node's own size; children that
    // reach beyond it are not counted.
    MMRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return MMRectApplyAffineTransform(rect, nodeToParentTransform());
}

void MMNode::childrenAlloc()
{
    m_pChildren = MMArray::createWithCapacity(4);
    m_pChildren->retain();
}

MMNode* MMNode::getChildByTag(int aTag)
{
    // Searches direct children only and takes the first match in array order, which sorting can
    // change.
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            MMNode* pNode = static_cast<MMNode*>(child);
            if (pNode && pNode->m_nTag == aTag)
                return pNode;
        }
    }
    return nullptr;
}

void MMNode::addChild(MMNode* child, int zOrder, int tag)
{
    MMAssert(child != nullptr, "Argument must be non-nil");
    MMAssert(child->m_pParent == nullptr, "child already added. It can't be added again");
    if (!m_pChildren)
        childrenAlloc();
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // On a running parent the child enters at once, after its parent, tag and arrival number are
    // in place, so its onEnter can use them. Otherwise it enters later, with the parent's own
    // onEnter.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void MMNode::addChild(MMNode* child, int zOrder)
{
    MMAssert(child != nullptr, "Argument must be non-nil");
    addChild(child, zOrder, child->m_nTag);
}

void MMNode::addChild(MMNode* child)
{
    MMAssert(child != nullptr, "Argument must be non-nil");
    // Keeps the z-order and tag the child already has.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void MMNode::removeFromParent() { removeFromParentAndCleanup(true); }

void MMNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void MMNode::removeChild(MMNode* child) { removeChild(child, true); }

void MMNode::removeChild(MMNode* child, bool cleanup)
{
    if (!m_pChildren)
        return;
    // A node that is not a direct child of this one is left alone.
    if (m_pChildren->containsObject(child))
        detachChild(child, cleanup);
}

void MMNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void MMNode::removeChildByTag(int tag, bool cleanup)
{
    // Removes one child at most, even when several share the tag.
    MMNode* child = getChildByTag(tag);
    if (child)
        removeChild(child, cleanup);
}

void MMNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void MMNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            MMNode* pNode = static_cast<MMNode*>(child);
            if (pNode) {
                if (m_bRunning) {
                    pNode->onExitTransitionDidStart();
                    pNode->onExit();
                }
                if (cleanup)
                    pNode->cleanup();
                pNode->setParent(nullptr);
            }
        }
        // Emptied in one go after the loop, as removing entries inside it would disturb the walk.
        m_pChildren->removeAllObjects();
    }
}

// The order matters: the child hears of its exit and is cleaned up while it still has a parent,
// and it leaves the array last, when nothing here uses it any more.
void MMNode::detachChild(MMNode* child, bool doCleanup)
{
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
}

void MMNode::insertChild(MMNode* child, int z)
{
    // The array is not sorted here; the flag leaves that to the next visit, so adding many
    // children costs one sort.
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(z);
}

void MMNode::reorderChild(MMNode* child, int zOrder)
{
    MMAssert(child != nullptr, "Child must be non-nil");
    m_bReorderChildDirty = true;
    // The fresh number sorts the child after siblings of the same z-order, even if its own z-order
    // has not changed.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void MMNode::sortAllChildren()
{
    if (!m_bReorderChildDirty)
        return;
    int length = static_cast<int>(m_pChildren->data->count);
    // Moving the raw pointers leaves reference counts alone, as every child is in the array
    // exactly as often afterwards as before.
    MMObject** x = m_pChildren->data->items;
    // Stable insertion sort by z-order, then order of arrival.
    for (int i = 1; i < length; ++i) {
        MMNode* tempItem = static_cast<MMNode*>(x[i]);
        int j = i - 1;
        // Z-orders 1, 0, 0 with arrivals 5, 6, 7 end up in the order of arrivals 6, 7, 5. The
        // strict comparisons leave full ties where they are, and a list already in order is walked
        // once without moves.
        while (j >= 0
               && (tempItem->m_nZOrder < static_cast<MMNode*>(x[j])->m_nZOrder
                   || (tempItem->m_nZOrder == static_cast<MMNode*>(x[j])->m_nZOrder
                       && tempItem->m_uOrderOfArrival < static_cast<MMNode*>(x[j])->m_uOrderOfArrival))) {
            x[j + 1] = x[j];
            j = j - 1;
        }
        x[j + 1] = tempItem;
    }
    m_bReorderChildDirty = false;
}

void MMNode::draw()
{
}

void MMNode::visit()
{
    // Leaves before the matrix push, so push and pop stay paired. The children of a hidden node
    // are skipped with it.
    if (!m_bVisible)
        return;
    kmGLPushMatrix();

    if (m_pGrid && m_pGrid->isActive())
        m_pGrid->beforeDraw();

    transform();

    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        mmArray* arrayData = m_pChildren->data;
        unsigned int i = 0;
        // After sorting, negative z-orders come first: with -1, 0 and 2, the first child is drawn,
        // then the node, then the other two. The break leaves i at the first child that is not
        // negative, where the second loop goes on.
        for (; i < arrayData->count; ++i) {
            MMNode* pNode = static_cast<MMNode*>(arrayData->items[i]);
            if (pNode && pNode->m_nZOrder < 0)
                pNode->visit();
            else
                break;
        }
        draw();
        // The count is read again: children added while visiting are visited too.
        for (; i < arrayData->count; ++i) {
            MMNode* pNode = static_cast<MMNode*>(arrayData->items[i]);
            if (pNode)
                pNode->visit();
        }
    } else {
        draw();
    }

    // A sibling added or reordered from now on gets a larger number, and siblings that are all at
    // zero keep their places in the sort.
    m_uOrderOfArrival = 0;

    if (m_pGrid && m_pGrid->isActive())
        m_pGrid->afterDraw(this);

    kmGLPopMatrix();
}

void MMNode::transformAncestors()
{
    // Recurses to the root first, so that matrices are multiplied from the outermost ancestor
    // inwards. This node's own transform is left to the caller.
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void MMNode::transform()
{
    kmMat4 transfrom4x4;
    MMAffineTransform tmpAffine = nodeToParentTransform();
    affineToGL(tmpAffine, &transfrom4x4);
    // Must follow affineToGL, which sets this entry to zero.
    transfrom4x4.mat[14] = m_fVertexZ;
    kmGLMultMatrix(&transfrom4x4);

    // The camera turns around the anchor point.
    if (m_pCamera && !(m_pGrid && m_pGrid->isActive())) {
        bool translate = (m_obAnchorPointInPoints.x != 0.0f || m_obAnchorPointInPoints.y != 0.0f);
        if (translate)
            kmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0);
        m_pCamera->locate();
        if (translate)
            kmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0);
    }
}

void MMNode::onEnter()
{
    // Set before the children are entered: one added to this node meanwhile enters through
    // addChild, and the isRunning test then keeps the loop from entering it twice.
    m_bRunning = true;
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            MMNode* pNode = static_cast<MMNode*>(child);
            if (pNode && !pNode->isRunning())
                pNode->onEnter();
        }
    }
    // Timers and actions that were registered while the node was not running were added paused,
    // and start here.
    resumeSchedulerAndActions();
}

void MMNode::onEnterTransitionDidFinish()
{
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<MMNode*>(child)->onEnterTransitionDidFinish();
        }
    }
}

void MMNode::onExitTransitionDidStart()
{
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<MMNode*>(child)->onExitTransitionDidStart();
        }
    }
}

void MMNode::onExit()
{
    // Only paused here; cleanup() is what removes timers and actions, so a node taken out without
    // cleanup can be added again and go on.
    pauseSchedulerAndActions();
    m_bRunning = false;
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<MMNode*>(child)->onExit();
        }
    }
}

// Drops the actions and timers of this node and, through the recursion, of its whole subtree.
void MMNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<MMNode*>(child)->cleanup();
        }
    }
}

void MMNode::setScheduler(MMScheduler* scheduler)
{
    if (scheduler != m_pScheduler) {
        // The timers are registered with the old scheduler and have to be removed there before the
        // pointer changes.
        unscheduleAllSelectors();
        MM_SAFE_RETAIN(scheduler);
        MM_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = scheduler;
    }
}

MMScheduler* MMNode::getScheduler() { return m_pScheduler; }

void MMNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void MMNode::scheduleUpdateWithPriority(int priority)
{
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void MMNode::unscheduleUpdate()
{
    m_pScheduler->unscheduleUpdateForTarget(this);
}

void MMNode::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, kMMRepeatForever, 0.0f); }
void MMNode::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kMMRepeatForever, 0.0f); }

void MMNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    MMAssert(selector, "Argument must be non-nil");
    MMAssert(interval >= 0, "Argument must be positive");
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

// A repeat count of 0 means no further run after the first.
void MMNode::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void MMNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector == nullptr)
        return;
    m_pScheduler->unscheduleSelector(selector, this);
}

void MMNode::unscheduleAllSelectors()
{
    m_pScheduler->unscheduleAllForTarget(this);
}

void MMNode::resumeSchedulerAndActions()
{
    m_pScheduler->resumeTarget(this);
    if (m_pActionManager)
        m_pActionManager->resumeTarget(this);
}

void MMNode::pauseSchedulerAndActions()
{
    m_pScheduler->pauseTarget(this);
    if (m_pActionManager)
        m_pActionManager->pauseTarget(this);
}

void MMNode::setActionManager(MMActionManager* actionManager)
{
    if (actionManager != m_pActionManager) {
        // Actions stay with the manager that took them, so they are stopped there before the swap.
        stopAllActions();
        MM_SAFE_RETAIN(actionManager);
        MM_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = actionManager;
    }
}

MMActionManager* MMNode::getActionManager() { return m_pActionManager; }

MMAction* MMNode::runAction(MMAction* action)
{
    MMAssert(action != nullptr, "Argument must be non-nil");
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void MMNode::stopAllActions()
{
    if (m_pActionManager)
        m_pActionManager->removeAllActionsFromTarget(this);
}

void MMNode::stopAction(MMAction* action)
{
    m_pActionManager->removeAction(action);
}

void MMNode::stopActionByTag(int tag)
{
    // A negative tag wraps to a large unsigned value, -1 to the largest, in the same way as in
    // getActionByTag.
    m_pActionManager->removeActionByTag(static_cast<unsigned int>(tag), this);
}

MMAction* MMNode::getActionByTag(int tag)
{
    return m_pActionManager->getActionByTag(static_cast<unsigned int>(tag), this);
}

unsigned int MMNode::numberOfRunningActions()
{
    return m_pActionManager->numberOfRunningActionsInTarget(this);
}

void MMNode::update(float fDelta)
{
    // The base update serves components only; a subclass that overrides it without calling this
    // one leaves them without their visit.
    if (m_pComponentContainer && !m_pComponentContainer->isEmpty())
        m_pComponentContainer->visit(fDelta);
}

void MMNode::updateTransform()
{
    // Does nothing for the node itself and only passes the call down.
    if (m_pChildren && m_pChildren->count() > 0) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<MMNode*>(child)->updateTransform();
        }
    }
}

// Maps points of this node to the parent's space. The matrix applies, in this order, the anchor
// shift, skew, scale, rotation and position, and is kept until a setter raises the dirty flag.
MMAffineTransform MMNode::nodeToParentTransform()
{
    if (m_bTransformDirty) {
        float x = m_obPosition.x;
        float y = m_obPosition.y;
        // Adding the anchor makes the position mean the corner: at 10, 20 with an anchor of 50,
        // 25, the shift below cancels it on an unscaled, unrotated node and the corner lands on
        // 10, 20. Scaling and rotation still work around the anchor.
        if (m_bIgnoreAnchorPointForPosition) {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }

        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_fRotationX || m_fRotationY) {
            const float k = 0.017453292f;
            // Negated so that positive degrees turn clockwise with y pointing up: at 90 the matrix
            // sends 1, 0 to 0, -1.
            float radiansX = -m_fRotationX * k;
            float radiansY = -m_fRotationY * k;
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }

        bool needsSkewMatrix = (m_fSkewX || m_fSkewY);

        // Folds the anchor shift into the translation. With position 200, 100, scale 2 and anchor
        // 50, 25, the translation is 100, 50, and the anchor lands on 200, 100 again. This formula
        // knows nothing of skew, so a skewed node gets its shift further down.
        if (!needsSkewMatrix && !m_obAnchorPointInPoints.equals(MMPoint(0, 0))) {
            x += cy * -m_obAnchorPointInPoints.x * m_fScaleX + -sx * -m_obAnchorPointInPoints.y * m_fScaleY;
            y += sy * -m_obAnchorPointInPoints.x * m_fScaleX + cx * -m_obAnchorPointInPoints.y * m_fScaleY;
        }

        m_sTransform = MMAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

        if (needsSkewMatrix) {
            const float k = 0.017453292f;
            MMAffineTransform skewMatrix =
                MMAffineTransformMake(1.0f, std::tan(m_fSkewY * k), std::tan(m_fSkewX * k), 1.0f, 0.0f, 0.0f);
            // The first factor acts first, so the node is skewed before it is scaled and rotated.
            // The anchor shift is then put in front of both.
            m_sTransform = MMAffineTransformConcat(skewMatrix, m_sTransform);
            if (!m_obAnchorPointInPoints.equals(MMPoint(0, 0)))
                m_sTransform =
                    MMAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
        }

        if (m_bAdditionalTransformDirty) {
            // Concatenated last, so it works in the parent's space, after the node's own
            // placement.
            m_sTransform = MMAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
            m_bAdditionalTransformDirty = false;
        }
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

void MMNode::setAdditionalTransform(const MMAffineTransform& additionalTransform)
{
    m_sAdditionalTransform = additionalTransform;
    m_bTransformDirty = true;
    m_bAdditionalTransformDirty = true;
}

MMAffineTransform MMNode::parentToNodeTransform()
{
    if (m_bInverseDirty) {
        // The inverse has its own flag, so the inversion runs only when asked for.
        // nodeToParentTransform refreshes the forward matrix first if that is stale too.
        m_sInverse = MMAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

MMAffineTransform MMNode::nodeToWorldTransform()
{
    // Multiplies up through the parents: a node whose origin lies at 10, 0 in a parent scaled by 2
    // with its origin at 100, 0 gets 120, 0. Vertex z, camera and grid are not part of it.
    MMAffineTransform t = nodeToParentTransform();
    for (MMNode* p = m_pParent; p != nullptr; p = p->getParent())
        t = MMAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

MMAffineTransform MMNode::worldToNodeTransform()
{
    // Inverts anew on each call, since a change in an ancestor raises no flag in this node.
    return MMAffineTransformInvert(nodeToWorldTransform());
}

MMPoint MMNode::convertToNodeSpace(const MMPoint& worldPoint)
{
    return MMPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

MMPoint MMNode::convertToWorldSpace(const MMPoint& nodePoint)
{
    return MMPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

MMPoint MMNode::convertToNodeSpaceAR(const MMPoint& worldPoint)
{
    // Measured from the anchor instead of the corner: a local point of 60, 30 with the anchor at
    // 50, 25 gives 10, 5.
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

MMPoint MMNode::convertToWorldSpaceAR(const MMPoint& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

MMPoint MMNode::convertTouchToNodeSpace(MMTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

MMPoint MMNode::convertTouchToNodeSpaceAR(MMTouch* touch)
{
    return convertToNodeSpaceAR(touch->getLocation());
}

MMComponent* MMNode::getComponent(const char* pName) const
{
    // The component methods use the container without a null check, which holds because the
    // constructor creates it and only the destructor deletes it.
    return m_pComponentContainer->get(pName);
}

bool MMNode::addComponent(MMComponent* pComponent)
{
    return m_pComponentContainer->add(pComponent);
}

bool MMNode::removeComponent(const char* pName)
{
    return m_pComponentContainer->remove(pName);
}

bool MMNode::removeComponent(MMComponent* pComponent)
{
    return m_pComponentContainer->remove(pComponent);
}

void MMNode::removeAllComponents()
{
    m_pComponentContainer->removeAll();
}

} // namespace marmot
