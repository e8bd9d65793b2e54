/*
 * Keeps a pool of particle records together with the emitter settings, and declares the virtual
 * steps a drawing subclass extends. Two numbers bound the pool: m_uAllocatedParticles is the size
 * of the arrays and m_uTotalParticles the limit in use, which must not exceed it. m_uParticleIdx
 * ties simulation and drawing together: it names the quad being written during an update and is
 * the number of quads drawn afterwards. So initWithTotalParticles has to come first, then updates,
 * then drawing.
 */
#pragma once
// The particle simulation: emits, ages and moves particles in gravity or
// radius mode, configured from a particle property list or through setters.
// Drawing belongs to the subclass MMParticleSystemQuad, which hooks into the
// update step through updateQuadWithParticle and postStep.

#include <cstdint>
#include <string>

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMTextureProtocol.h"

namespace marmot {

class MMDictionary;
class MMParticleBatchNode;
class MMTexture2D;

// Duration that never ends; end size / end radius that keeps the start value.
enum {
    kMMParticleDurationInfinity = -1,
    kMMParticleStartSizeEqualToEndSize = -1,
    kMMParticleStartRadiusEqualToEndRadius = -1,
};

// Most particles one system may hold: the quads are indexed with 16 bits.
enum { kMMParticleMaxTotal = 16384 };

// Picks which of the two groups of mode fields applies, both in a particle and in the system. The
// setting is stored as a plain int in m_nEmitterMode, so the compiler does not reject other
// numbers.
enum {
    kMMParticleModeGravity = 0,
    kMMParticleModeRadius = 1,
};

typedef enum {
    kMMPositionTypeFree = 0,
    kMMPositionTypeRelative = 1,
    kMMPositionTypeGrouped = 2,
} tCCPositionType;

// One record of the pool. Records come from calloc, are moved by realloc and are cleared with
// memset when the pool grows, so no constructor or destructor runs then: each member must be valid
// as all zero bytes and must not own anything. The gravity and radius fields lie side by side, not
// in a union, so both exist whatever the mode.
struct sCCParticle {
    MMPoint pos;
    MMPoint startPos;
    // Float components, where 1 becomes 255 in the quad; the conversion does not clamp, so they
    // have to stay within 0 and 1.
    mmColor4F color;
    mmColor4F deltaColor;
    // Side length of the square; half of it extends to each side of the position.
    float size;
    float deltaSize;
    // In degrees, positive clockwise; exactly 0 lets the quad be written without sine and cosine.
    float rotation;
    float deltaRotation;
    float timeToLive;
    uint32_t atlasIndex;
    // gravity mode
    MMPoint dir;
    float radialAccel;
    float tangentialAccel;
    // radius mode
    float angle;
    float degreesPerSecond;
    float radius;
    float deltaRadius;
};

// The accessors are virtual so that a subclass can keep derived data in step: the quad class
// overrides setTexture to recompute texture coordinates and setTotalParticles to grow its arrays
// and buffers.
class MMParticleSystem : public MMNode, public MMTextureProtocol {
public:
    MMParticleSystem();
    ~MMParticleSystem() override;

    // The random terms of every system come from one generator; seeding it
    // makes emission reproducible (tests, replays).
    static void setRandomSeed(uint32_t seed);
    // A fresh term in [-1, 1).
    static float randomMinus1To1();

    bool init() override;
    virtual bool initWithFile(const char* plistFile);
    // `dirname` is prepended to texture names ("" or a folder ending in "/").
    virtual bool initWithDictionary(MMDictionary* dictionary, const char* dirname);

    bool addParticle();
    void initParticle(sCCParticle* particle);
    void resetSystem();
    bool isFull();

    void update(float dt) override;
    void setScaleX(float newScaleX) override;
    void setScaleY(float newScaleY) override;
    // Declaring this hides the other setScale overloads of MMNode, so the using line below has to
    // stay for callers of those.
    void setScale(float s) override;
    using MMNode::setScale;
    void setRotation(float newRotation) override;

    virtual MMParticleBatchNode* getBatchNode();
    virtual void setBatchNode(MMParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex();
    virtual void setAtlasIndex(unsigned int index);
    virtual unsigned int getParticleCount();

    virtual float getDuration();
    virtual void setDuration(float v);
    virtual const MMPoint& getSourcePosition();
    virtual void setSourcePosition(const MMPoint& v);
    virtual const MMPoint& getPosVar();
    virtual void setPosVar(const MMPoint& v);
    virtual float getLife();
    virtual void setLife(float v);
    virtual float getLifeVar();
    virtual void setLifeVar(float v);
    virtual float getAngle();
    virtual void setAngle(float v);
    virtual float getAngleVar();
    virtual void setAngleVar(float v);
    virtual const MMPoint& getGravity();
    virtual void setGravity(const MMPoint& v);
    virtual float getSpeed();
    virtual void setSpeed(float v);
    virtual float getSpeedVar();
    virtual void setSpeedVar(float v);
    virtual float getTangentialAccel();
    virtual void setTangentialAccel(float v);
    virtual float getTangentialAccelVar();
    virtual void setTangentialAccelVar(float v);
    virtual float getRadialAccel();
    virtual void setRadialAccel(float v);
    virtual float getRadialAccelVar();
    virtual void setRadialAccelVar(float v);
    virtual bool getRotationIsDir();
    virtual void setRotationIsDir(bool v);
    virtual float getStartRadius();
    virtual void setStartRadius(float v);
    virtual float getStartRadiusVar();
    virtual void setStartRadiusVar(float v);
    virtual float getEndRadius();
    virtual void setEndRadius(float v);
    virtual float getEndRadiusVar();
    virtual void setEndRadiusVar(float v);
    virtual float getRotatePerSecond();
    virtual void setRotatePerSecond(float v);
    virtual float getRotatePerSecondVar();
    virtual void setRotatePerSecondVar(float v);

    virtual bool isActive();
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool additive);

    virtual float getStartSize();
    virtual void setStartSize(float v);
    virtual float getStartSizeVar();
    virtual void setStartSizeVar(float v);
    virtual float getEndSize();
    virtual void setEndSize(float v);
    virtual float getEndSizeVar();
    virtual void setEndSizeVar(float v);
    virtual const mmColor4F& getStartColor();
    virtual void setStartColor(const mmColor4F& v);
    virtual const mmColor4F& getStartColorVar();
    virtual void setStartColorVar(const mmColor4F& v);
    virtual const mmColor4F& getEndColor();
    virtual void setEndColor(const mmColor4F& v);
    virtual const mmColor4F& getEndColorVar();
    virtual void setEndColorVar(const mmColor4F& v);
    virtual float getStartSpin();
    virtual void setStartSpin(float v);
    virtual float getStartSpinVar();
    virtual void setStartSpinVar(float v);
    virtual float getEndSpin();
    virtual void setEndSpin(float v);
    virtual float getEndSpinVar();
    virtual void setEndSpinVar(float v);
    virtual float getEmissionRate();
    virtual void setEmissionRate(float v);
    virtual unsigned int getTotalParticles();
    // In the quad class a number within the allocated size only moves the limit, while a larger
    // one reallocates; on success both end in resetSystem.
    virtual void setTotalParticles(unsigned int n);

    MMTexture2D* getTexture() override;
    void setTexture(MMTexture2D* texture) override;
    mmBlendFunc getBlendFunc() override;
    void setBlendFunc(mmBlendFunc blendFunc) override;
    virtual bool getOpacityModifyRGB();
    virtual void setOpacityModifyRGB(bool v);
    virtual tCCPositionType getPositionType();
    virtual void setPositionType(tCCPositionType v);
    virtual bool isAutoRemoveOnFinish();
    virtual void setAutoRemoveOnFinish(bool v);
    virtual int getEmitterMode();
    virtual void setEmitterMode(int mode);

    // The quad class adds its arrays, indices and GL buffers here, after the base part. It does
    // not override init or initWithFile, which two of its create functions call, so those have to
    // reach this method for the quads to exist.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    // Takes no index: the quad written is the one at m_uParticleIdx, which must already hold this
    // particle's slot.
    virtual void updateQuadWithParticle(sCCParticle* particle, const MMPoint& newPosition);
    // Quads changed by updateQuadWithParticle reach the vertex buffer here, so this belongs after
    // the last of them in a step.
    virtual void postStep();
    virtual void updateWithNoTime();
    virtual void updateBlendFunc();

    const std::string& getPlistFile() const { return m_sPlistFile; }
    float getElapsed() const { return m_fElapsed; }
    // Borrowed, and stale once setTotalParticles grows the pool, since realloc may move it.
    const sCCParticle* getParticles() const { return m_pParticles; }
    bool isTransformSystemDirty() const { return m_bTransformSystemDirty; }

protected:
    // The embedded or named texture of a particle file; false fails the load.
    bool loadTexture(MMDictionary* dictionary, const std::string& dirname);

    std::string m_sPlistFile;
    float m_fElapsed;

    // gravity mode
    MMPoint m_tGravity;
    float m_fSpeed;
    float m_fSpeedVar;
    float m_fTangentialAccel;
    float m_fTangentialAccelVar;
    float m_fRadialAccel;
    float m_fRadialAccelVar;
    bool m_bRotationIsDir;
    // radius mode
    float m_fStartRadius;
    float m_fStartRadiusVar;
    float m_fEndRadius;
    float m_fEndRadiusVar;
    float m_fRotatePerSecond;
    float m_fRotatePerSecondVar;

    sCCParticle* m_pParticles;  // calloc'ed, m_uAllocatedParticles entries
    float m_fEmitCounter;
    unsigned int m_uParticleIdx;
    MMParticleBatchNode* m_pBatchNode;
    unsigned int m_uAtlasIndex;
    bool m_bTransformSystemDirty;
    // Number of entries the arrays really have; the loops that fill indices and texture
    // coordinates run to this, not to m_uTotalParticles.
    unsigned int m_uAllocatedParticles;
    bool m_bIsActive;
    unsigned int m_uParticleCount;
    float m_fDuration;
    MMPoint m_tSourcePosition;
    MMPoint m_tPosVar;
    float m_fLife;
    float m_fLifeVar;
    float m_fAngle;
    float m_fAngleVar;
    float m_fStartSize;
    float m_fStartSizeVar;
    float m_fEndSize;
    float m_fEndSizeVar;
    mmColor4F m_tStartColor;
    mmColor4F m_tStartColorVar;
    mmColor4F m_tEndColor;
    mmColor4F m_tEndColorVar;
    float m_fStartSpin;
    float m_fStartSpinVar;
    float m_fEndSpin;
    float m_fEndSpinVar;
    float m_fEmissionRate;
    unsigned int m_uTotalParticles;
    MMTexture2D* m_pTexture;
    mmBlendFunc m_tBlendFunc;
    bool m_bOpacityModifyRGB;
    tCCPositionType m_ePositionType;
    bool m_bIsAutoRemoveOnFinish;
    int m_nEmitterMode;
};

}  // namespace marmot
