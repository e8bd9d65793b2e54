#pragma once
// The scene-graph node that shows one skeletal animation. Built by name from
// the records registered with the armature data manager into a tree of bones;
// every frame it advances its animation, lets the bones compose their
// transforms, and draws the bones' displays itself in bone z-order, batching
// the skins' quads into one texture atlas per texture.

#include <set>
#include <string>

#include "marmot/base_nodes/MMBlendProtocol.h"
#include "marmot/base_nodes/MMNodeRGBA.h"

namespace marmot {
class MMArray;
class MMDictionary;
class MMTexture2D;
class MMTextureAtlas;
namespace extension {

class MMArmatureAnimation;
class MMArmatureData;
class MMBatchNode;
class MMBone;

class MMArmature : public marmot::MMNodeRGBA, public marmot::MMBlendProtocol {
public:
    // Null when the name's armature or animation data is not registered.
    // A null name makes an empty armature "new_armature".
    static MMArmature* create(const char* name = nullptr);
    // A nested armature shown by a bone of another armature.
    static MMArmature* create(const char* name, MMBone* parentBone);

    MMArmature();
    ~MMArmature() override;

    void update(float dt) override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;
    // The bones' display boxes, mapped to the parent's space (hides the node's).
    virtual marmot::MMRect boundingBox();
    marmot::MMAffineTransform nodeToParentTransform() override;

    virtual bool init(const char* name);
    virtual bool init(const char* name, MMBone* parentBone);
    virtual void addBone(MMBone* bone, const char* parentName);
    virtual MMBone* getBone(const char* name) const;
    virtual void changeBoneParent(MMBone* bone, const char* parentName);
    virtual void removeBone(MMBone* bone, bool recursion);
    virtual void updateOffsetPoint();
    void setBlendFunc(marmot::mmBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    marmot::mmBlendFunc getBlendFunc() override { return m_sBlendFunc; }
    virtual void setAnimation(MMArmatureAnimation* animation) { m_pAnimation = animation; }
    virtual MMArmatureAnimation* getAnimation() { return m_pAnimation; }
    // One atlas per texture, shared by a top-level armature and its nested ones.
    virtual marmot::MMTextureAtlas* getTexureAtlasWithTexture(marmot::MMTexture2D* texture);
    // Debug outline of every collider body.
    virtual void drawContour();
    virtual MMArmatureData* getArmatureData() const { return m_pArmatureData; }
    // The armature holds the data it shows: another empty armature replaces
    // the registered "new_armature" data, and a file's data can be removed,
    // while this one still reads it.
    virtual void setArmatureData(MMArmatureData* data);
    virtual MMBatchNode* getBatchNode() const { return m_pBatchNode; }
    virtual void setBatchNode(MMBatchNode* batchNode) { m_pBatchNode = batchNode; }
    virtual const std::string& getName() const { return m_strName; }
    virtual void setName(std::string name) { m_strName = name; }
    virtual marmot::MMTextureAtlas* getTextureAtlas() const { return m_pAtlas; }
    virtual void setTextureAtlas(marmot::MMTextureAtlas* atlas) { m_pAtlas = atlas; }
    virtual MMBone* getParentBone() { return m_pParentBone; }
    virtual void setParentBone(MMBone* parentBone);
    virtual float getVersion() const { return m_fVersion; }
    virtual void setVersion(float version) { m_fVersion = version; }
    virtual bool getArmatureTransformDirty() const { return m_bArmatureTransformDirty; }

    MMBone* createBone(const char* boneName);
    marmot::MMDictionary* getBoneDic() { return m_pBoneDic; }
    marmot::MMArray* getTopBoneList() { return m_pTopBoneList; }
    const marmot::MMPoint& getOffsetPoint() const { return m_pOffsetPoint; }

protected:
    // Draws the quads of the current atlas and empties it.
    void flushAtlas();
    void setUpDrawState();

    MMArmatureData* m_pArmatureData;
    MMBatchNode* m_pBatchNode;
    std::string m_strName;
    marmot::MMTextureAtlas* m_pAtlas;
    MMBone* m_pParentBone;
    float m_fVersion;
    bool m_bArmatureTransformDirty;
    marmot::MMDictionary* m_pBoneDic;
    marmot::MMArray* m_pTopBoneList;
    marmot::mmBlendFunc m_sBlendFunc;
    marmot::MMPoint m_pOffsetPoint;
    MMArmatureAnimation* m_pAnimation;
    marmot::MMDictionary* m_pTextureAtlasDic;
    // Bones being created: a parent chain that loops in damaged data stops here.
    std::set<std::string> m_bonesInCreation;
};

}  // namespace extension
}  // namespace marmot
