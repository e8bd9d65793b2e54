#pragma once
// One bone of an armature: a node child of the armature (its z-order is the
// draw order) that composes its rest pose, its tween pose and its parent bone
// into a transform in armature space, and shows one display at a time.

#include <string>

#include "marmot/base_nodes/MMNodeRGBA.h"

namespace marmot {
class MMArray;
namespace extension {

class MMArmature;
class MMBaseData;
class MMBoneData;
class MMDisplayManager;
class MMFrameData;
class MMTween;

class MMBone : public marmot::MMNodeRGBA {
public:
    // A bone of that name (null: unnamed), autoreleased.
    static MMBone* create(const char* name = nullptr);

    MMBone();
    ~MMBone() override;

    void update(float delta) override;
    bool init() override;
    void setZOrder(int zOrder) override;
    marmot::MMAffineTransform nodeToWorldTransform() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const marmot::mmColor3B& color) override;
    void updateDisplayedColor(const marmot::mmColor3B& parentColor) override;

    virtual bool init(const char* name);
    virtual void setTransformDirty(bool dirty) { m_bBoneTransformDirty = dirty; }
    virtual bool isTransformDirty() { return m_bBoneTransformDirty; }
    virtual void setBlendFunc(const marmot::mmBlendFunc& blendFunc);
    virtual marmot::mmBlendFunc getBlendFunc() { return m_sBlendFunc; }
    virtual void setBlendDirty(bool dirty) { m_bBlendDirty = dirty; }
    virtual bool isBlendDirty() { return m_bBlendDirty; }
    // Bone space to armature space.
    virtual marmot::MMAffineTransform nodeToArmatureTransform();
    // The collider bodies of the current display, or null.
    virtual marmot::MMArray* getColliderBodyList();
    virtual MMBoneData* getBoneData() { return m_pBoneData; }
    virtual void setBoneData(MMBoneData* boneData);
    virtual MMArmature* getArmature() { return m_pArmature; }
    virtual void setArmature(MMArmature* armature);
    virtual MMArmature* getChildArmature() { return m_pChildArmature; }
    virtual void setChildArmature(MMArmature* armature);
    virtual MMDisplayManager* getDisplayManager() const { return m_pDisplayManager; }
    virtual void setDisplayManager(MMDisplayManager* displayManager);
    virtual bool getIgnoreMovementBoneData() const { return m_bIgnoreMovementBoneData; }
    virtual void setIgnoreMovementBoneData(bool ignore) { m_bIgnoreMovementBoneData = ignore; }
    virtual void applyParentTransform(MMBone* parent);
    // The animated pose, relative to the rest pose.
    virtual MMFrameData* getTweenData() const { return m_pTweenData; }
    virtual const std::string& getName() const { return m_strName; }
    virtual void setName(const std::string& name) { m_strName = name; }
    // The composed pose in armature space.
    virtual MMBaseData* getWorldInfo() const { return m_pWorldInfo; }

    void addChildBone(MMBone* child);
    void removeChildBone(MMBone* bone, bool recursion);
    using marmot::MMNodeRGBA::removeFromParent;
    void removeFromParent(bool recursion);
    void setParentBone(MMBone* parent) { m_pParentBone = parent; }
    MMBone* getParentBone() { return m_pParentBone; }
    // Child bones in the bone tree (not node children), or null before the first.
    marmot::MMArray* getChildBones() { return m_pChildBones; }
    void updateColor();
    void updateZOrder();
    MMTween* getTween() { return m_pTween; }
    marmot::MMNode* getDisplayRenderNode();
    int getDisplayRenderNodeType();
    void changeDisplayWithIndex(int index, bool force);

protected:
    MMBoneData* m_pBoneData;
    MMArmature* m_pArmature;
    MMArmature* m_pChildArmature;
    MMDisplayManager* m_pDisplayManager;
    bool m_bIgnoreMovementBoneData;
    MMTween* m_pTween;
    MMFrameData* m_pTweenData;
    std::string m_strName;
    MMBone* m_pParentBone;
    bool m_bBoneTransformDirty;
    marmot::MMAffineTransform m_tWorldTransform;
    MMBaseData* m_pWorldInfo;
    MMBone* m_pArmatureParentBone;
    float m_fDataVersion;
    marmot::mmBlendFunc m_sBlendFunc;
    bool m_bBlendDirty;
    marmot::MMArray* m_pChildBones;
};

}  // namespace extension
}  // namespace marmot
