#pragma once
// A sprite shown by a bone: its quad is computed in armature space and
// appended to the armature's atlas for its texture instead of drawn alone.

#include <string>

#include "extensions/MarmotStudio/Armature/datas/MMBaseData.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace marmot {
namespace extension {

class MMArmature;
class MMBone;

class MMSkin : public marmot::MMSprite {
public:
    // An empty skin (no texture, zero size).
    static MMSkin* create();
    // Null when the frame is not in the sprite frame cache.
    static MMSkin* createWithSpriteFrameName(const char* name);

    MMSkin();
    ~MMSkin() override;

    void updateTransform() override;
    marmot::MMAffineTransform nodeToWorldTransform() override;
    bool initWithSpriteFrameName(const char* name) override;
    bool initWithFile(const char* name) override;

    virtual const MMBaseData& getSkinData() const { return m_sSkinData; }
    virtual void setSkinData(const MMBaseData& data);
    virtual MMBone* getBone() { return m_pBone; }
    virtual void setBone(MMBone* bone);
    virtual const std::string& getDisplayName() const { return m_strDisplayName; }

    // Node transform := skin offset, then the bone's transform in armature space.
    void updateArmatureTransform();

protected:
    MMBaseData m_sSkinData;
    MMBone* m_pBone;
    MMArmature* m_pArmature;
    marmot::MMAffineTransform m_tSkinTransform;
    std::string m_strDisplayName;
};

}  // namespace extension
}  // namespace marmot
