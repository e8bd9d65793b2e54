/*
 * Positions a sprite by combining a fixed skin offset with its bone's transform, and writes the
 * resulting corners into an atlas shared through the armature. setSkinData caches the offset,
 * updateArmatureTransform joins it with the bone, and updateTransform turns the result into a
 * quad. After a bone moves, updateArmatureTransform has to run before updateTransform, which uses
 * the stored matrix as it stands.
 */
#include "extensions/MarmotStudio/Armature/display/MMSkin.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureAtlas.h"

namespace marmot {
namespace extension {

MMSkin* MMSkin::create()
{
    MMSkin* skin = new MMSkin();
    if (skin->init()) {
        skin->autorelease();
        return skin;
    }
    skin->release();
    return nullptr;
}

MMSkin* MMSkin::createWithSpriteFrameName(const char* name)
{
    MMSkin* skin = new MMSkin();
    if (skin->initWithSpriteFrameName(name)) {
        skin->autorelease();
        return skin;
    }
    skin->release();
    return nullptr;
}

MMSkin::MMSkin() : m_pBone(nullptr), m_pArmature(nullptr), m_tSkinTransform(MMAffineTransformMakeIdentity()) {}

MMSkin::~MMSkin() = default;

bool MMSkin::initWithSpriteFrameName(const char* name)
{
    if (!name) return false;
    MMSpriteFrame* frame = MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    // A missing frame returns before the display name is touched.
    if (!frame) return false;
    bool result = initWithSpriteFrame(frame);
    m_strDisplayName = name;
    return result;
}

bool MMSkin::initWithFile(const char* name)
{
    bool result = MMSprite::initWithFile(name);
    // A std::string cannot be built from a null pointer, so null is stored as an empty name.
    m_strDisplayName = name ? name : "";
    return result;
}

void MMSkin::setBone(MMBone* bone)
{
    m_pBone = bone;
    if (m_pBone && m_pBone->getArmature()) {
        m_pArmature = m_pBone->getArmature();
        // The atlas is looked up by the skin's texture, so the texture has to be set before the
        // bone.
        setTextureAtlas(m_pArmature->getTexureAtlasWithTexture(getTexture()));
    }
}

void MMSkin::setSkinData(const MMBaseData& data)
{
    m_sSkinData.copy(&data);
    setScaleX(m_sSkinData.scaleX);
    setScaleY(m_sSkinData.scaleY);
    // Skews are in radians and the node's rotations in degrees, with the sign of y flipped: a skew
    // of 0.5 gives about 28.65 for x and -28.65 for y.
    setRotationX(m_sSkinData.skewX * 57.29578f);
    setRotationY(-m_sSkinData.skewY * 57.29578f);
    setPosition(MMPoint(m_sSkinData.x, m_sSkinData.y));
    // Has to be read before the next call, which overwrites the node's matrix with the combined
    // one.
    m_tSkinTransform = nodeToParentTransform();
    updateArmatureTransform();
}

void MMSkin::updateArmatureTransform()
{
    if (!m_pBone) return;
    // Stored as the node's own transform (left clean, so it is not recomputed).
    m_sTransform = MMAffineTransformConcat(m_tSkinTransform, m_pBone->nodeToArmatureTransform());
    m_bTransformDirty = false;
    // The cached inverse belongs to the previous matrix and must be rebuilt on next use.
    m_bInverseDirty = true;
}

void MMSkin::updateTransform()
{
    if (!m_bVisible) {
        // All corners fall on one point, so a hidden skin still takes up a quad but covers no
        // area.
        m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices =
            mmVertex3F{0, 0, 0};
    } else {
        const float x1 = m_obOffsetPosition.x;
        const float y1 = m_obOffsetPosition.y;
        const float x2 = x1 + m_obRect.size.width;
        const float y2 = y1 + m_obRect.size.height;
        const float a = m_sTransform.a, b = m_sTransform.b, c = m_sTransform.c, d = m_sTransform.d;
        const float tx = m_sTransform.tx, ty = m_sTransform.ty;
        // With no rotation or scale, translation (10, 5), offset (2, 3) and size 20 by 10, bl
        // lands at (12, 8) and tr at (32, 18).
        m_sQuad.bl.vertices = mmVertex3F{x1 * a + y1 * c + tx, x1 * b + y1 * d + ty, m_fVertexZ};
        m_sQuad.br.vertices = mmVertex3F{x2 * a + y1 * c + tx, x2 * b + y1 * d + ty, m_fVertexZ};
        m_sQuad.tl.vertices = mmVertex3F{x1 * a + y2 * c + tx, x1 * b + y2 * d + ty, m_fVertexZ};
        m_sQuad.tr.vertices = mmVertex3F{x2 * a + y2 * c + tx, x2 * b + y2 * d + ty, m_fVertexZ};
    }
    // The total is the index just past the last quad, so this appends: with 4 quads present, the
    // skin goes into slot 4.
    if (m_pobTextureAtlas) m_pobTextureAtlas->updateQuad(&m_sQuad, m_pobTextureAtlas->getTotalQuads());
}

MMAffineTransform MMSkin::nodeToWorldTransform()
{
    if (!m_pArmature) return nodeToParentTransform();
    // The node's matrix already includes the bone, so only the armature's world transform is
    // added.
    return MMAffineTransformConcat(nodeToParentTransform(), m_pArmature->nodeToWorldTransform());
}

}  // namespace extension
}  // namespace marmot
