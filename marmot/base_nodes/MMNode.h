/*
 * Gathers in one base class the state needed to place, order, draw and animate an item in a tree,
 * with m_pParent pointing up and m_pChildren pointing down. Callers go through the public methods,
 * while subclasses can also reach the protected fields, as MMNodeRGBA does with m_pParent to find
 * its parent's colour. Positions, sizes and transforms are held by value, so their headers are
 * included here. The action, scheduling and point conversion helpers are not virtual, so a
 * subclass changes behaviour through the virtual setters, lifecycle hooks and transform methods
 * instead.
 */
#pragma once
// The element of the scene graph: a transform, an ordered list of children, a
// running state, and the director's scheduler and action manager. A node is
// scheduled paused while it is not in the running scene.
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"
#include "marmot/shaders/mmGLStateCache.h"

namespace marmot {

// Forward declarations are enough because the class handles these types only through pointers.
// Code that calls into one must include its header, as MMNodeRGBA.cpp does with MMArray.h.
class MMAction;
class MMActionManager;
class MMArray;
class MMCamera;
class MMComponent;
class MMComponentContainer;
class MMGLProgram;
class MMGridBase;
class MMScheduler;
class MMTouch;

// Tags are plain ints, so a node deliberately tagged -1 looks the same as one holding this marker.
enum {
    kMMNodeTagInvalid = -1,
};

// Numbered from 0 by position, so kMMNodeOnCleanup is 4. An entry inserted in the middle renumbers
// those after it.
enum {
    kMMNodeOnEnter,
    kMMNodeOnExit,
    kMMNodeOnEnterTransitionDidFinish,
    kMMNodeOnExitTransitionDidStart,
    kMMNodeOnCleanup,
};

class MMNode : public MMObject {
public:
    MMNode();
    ~MMNode() override;

    // Reports failure through its result, which a constructor cannot do. An override calls the
    // base init() first and stops on false, as MMNodeRGBA::init() does.
    virtual bool init();
    // Static, so it cannot be overridden: a subclass needs a create() of its own to return its own
    // type, as MMNodeRGBA has.
    static MMNode* create();

    virtual void setZOrder(int zOrder);
    virtual void _setZOrder(int z);
    virtual int getZOrder();
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();
    virtual void setScaleX(float fScaleX);
    virtual float getScaleX();
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY();
    // A subclass that overrides only one of the two setScale() forms hides the other from callers
    // using the subclass type, unless it adds a using declaration. The same holds for the
    // overloads of setPosition(), addChild(), removeChild() and removeComponent().
    virtual void setScale(float scale);
    virtual float getScale();
    virtual void setScale(float fScaleX, float fScaleY);
    virtual void setPosition(const MMPoint& position);
    // Hands back a reference, not a value; copy it if the position must be kept while the node
    // goes on changing.
    virtual const MMPoint& getPosition();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();
    virtual void setSkewX(float fSkewX);
    virtual float getSkewX();
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY();
    virtual void setAnchorPoint(const MMPoint& anchorPoint);
    virtual const MMPoint& getAnchorPoint();
    virtual const MMPoint& getAnchorPointInPoints();
    virtual void setContentSize(const MMSize& contentSize);
    // An override has to repeat the const, or it declares a separate function that calls through
    // MMNode never reach.
    virtual const MMSize& getContentSize() const;
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    virtual void setRotation(float fRotation);
    // The state holds two angles, m_fRotationX and m_fRotationY, so this single value cannot
    // describe a node whose angles differ.
    virtual float getRotation();
    virtual void setRotationX(float fRotaionX);
    virtual float getRotationX();
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY();
    virtual void setOrderOfArrival(unsigned int uOrderOfArrival);
    virtual unsigned int getOrderOfArrival();
    virtual void setGLServerState(mmGLServerState glServerState);
    virtual mmGLServerState getGLServerState();
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    virtual void addChild(MMNode* child);
    virtual void addChild(MMNode* child, int zOrder);
    virtual void addChild(MMNode* child, int zOrder, int tag);
    virtual MMNode* getChildByTag(int tag);
    // Can be null, so test the result before iterating, as the cascade helpers in MMNodeRGBA.cpp
    // do.
    virtual MMArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    virtual void setParent(MMNode* parent);
    virtual MMNode* getParent();
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(MMNode* child);
    virtual void removeChild(MMNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(MMNode* child, int zOrder);
    virtual void sortAllChildren();

    virtual MMGridBase* getGrid();
    virtual void setGrid(MMGridBase* pGrid);
    virtual int getTag() const;
    virtual void setTag(int nTag);
    // A void pointer carries no type, so the node cannot destroy what it points to, and the caller
    // must cast it back to the type that was stored.
    virtual void* getUserData();
    virtual void setUserData(void* pUserData);
    virtual MMObject* getUserObject();
    virtual void setUserObject(MMObject* pUserObject);
    virtual MMGLProgram* getShaderProgram();
    virtual void setShaderProgram(MMGLProgram* pShaderProgram);
    virtual MMCamera* getCamera();
    virtual bool isRunning();
    // No script engine is installed: these only keep the id.
    virtual void registerScriptHandler(int nHandler);
    virtual void unregisterScriptHandler();
    // Reads the field directly and is not virtual, so a subclass that overrides
    // registerScriptHandler() must still keep m_nScriptHandler current.
    int getScriptHandler() { return m_nScriptHandler; }

    // The four enter and exit hooks and cleanup() match the kMMNodeOn values one for one. An
    // override replaces the base version entirely unless it calls it.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();
    virtual void draw();
    virtual void visit();
    // Returned by value, so changing the rectangle does not move the node.
    MMRect boundingBox();

    virtual void setActionManager(MMActionManager* actionManager);
    virtual MMActionManager* getActionManager();
    MMAction* runAction(MMAction* action);
    void stopAllActions();
    void stopAction(MMAction* action);
    void stopActionByTag(int tag);
    MMAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    virtual void setScheduler(MMScheduler* scheduler);
    virtual MMScheduler* getScheduler();

    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    // The repeat count is unsigned: passing -1 wraps to the largest value instead of meaning none.
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();
    void update(float delta) override;

    void transform();
    void transformAncestors();
    virtual void updateTransform();
    virtual MMAffineTransform nodeToParentTransform();
    virtual MMAffineTransform parentToNodeTransform();
    virtual MMAffineTransform nodeToWorldTransform();
    virtual MMAffineTransform worldToNodeTransform();
    MMPoint convertToNodeSpace(const MMPoint& worldPoint);
    MMPoint convertToWorldSpace(const MMPoint& nodePoint);
    MMPoint convertToNodeSpaceAR(const MMPoint& worldPoint);
    MMPoint convertToWorldSpaceAR(const MMPoint& nodePoint);
    MMPoint convertTouchToNodeSpace(MMTouch* touch);
    MMPoint convertTouchToNodeSpaceAR(MMTouch* touch);
    void setAdditionalTransform(const MMAffineTransform& additionalTransform);

    MMComponent* getComponent(const char* pName) const;
    virtual bool addComponent(MMComponent* pComponent);
    virtual bool removeComponent(const char* pName);
    virtual bool removeComponent(MMComponent* pComponent);
    virtual void removeAllComponents();

protected:
    void childrenAlloc();
    void insertChild(MMNode* child, int z);
    void detachChild(MMNode* child, bool doCleanup);

    // A subclass that writes these transform fields directly bypasses the virtual setters, and
    // with them whatever they do besides storing the value.
    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fVertexZ;
    MMPoint m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    MMPoint m_obAnchorPointInPoints;
    MMPoint m_obAnchorPoint;
    MMSize m_obContentSize;
    MMAffineTransform m_sAdditionalTransform;
    MMAffineTransform m_sTransform;
    MMAffineTransform m_sInverse;
    MMCamera* m_pCamera;
    MMGridBase* m_pGrid;
    int m_nZOrder;
    MMArray* m_pChildren;
    MMNode* m_pParent;
    int m_nTag;
    void* m_pUserData;
    MMObject* m_pUserObject;
    MMGLProgram* m_pShaderProgram;
    mmGLServerState m_eGLServerState;
    unsigned int m_uOrderOfArrival;
    MMScheduler* m_pScheduler;
    MMActionManager* m_pActionManager;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bAdditionalTransformDirty;
    bool m_bVisible;
    bool m_bIgnoreAnchorPointForPosition;
    bool m_bReorderChildDirty;
    int m_nScriptHandler;
    int m_nUpdateScriptHandler;
    int m_eScriptType;
    MMComponentContainer* m_pComponentContainer;
};

} // namespace marmot
