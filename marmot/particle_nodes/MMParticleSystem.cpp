/*
 * Runs a particle emitter over a fixed pool: particles are born at a steady rate, aged and moved
 * on each update, and dropped when their time runs out. initWithTotalParticles must come first,
 * since it allocates the pool, resets the modes and schedules the update; settings then come from
 * a dictionary or from the setters. update() drives the rest through addParticle and initParticle
 * for births, then a motion step that passes each living particle to updateQuadWithParticle, and
 * last postStep. Living particles fill the slots from 0 to m_uParticleCount - 1 without gaps.
 * Random values come from one state shared by all systems, so systems running together take turns
 * on one sequence.
 */
#include "marmot/particle_nodes/MMParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/support/base64.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

namespace {

// 31-bit linear congruential generator: the same sequence for the same seed.
uint32_t s_randomState = 1;

// Keeps the trailing slash, so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare "fire.plist" gives an empty string.
std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

// Seeds are cut to 31 bits, so two that differ only in the top bit start the same sequence. The
// state is global: seeding affects every system.
void MMParticleSystem::setRandomSeed(uint32_t seed) { s_randomState = seed & 0x7fffffffu; }

float MMParticleSystem::randomMinus1To1()
{
    // The unsigned product wraps modulo 2^32 and the mask reduces it to 31 bits. From state 1 the
    // next state is 1103527590, which maps to about 0.028. Both -1 and 1 can be returned, because
    // the largest states round up to 2^31 when converted to float.
    s_randomState = (s_randomState * 1103515245u + 12345u) & 0x7fffffffu;
    return 2.0f * static_cast<float>(s_randomState) / 2147483648.0f - 1.0f;
}

// Leaves the system without a pool: with zero total and zero allocated particles isFull() is true,
// so addParticle() refuses until an init method has run. The emission rate is also 0, and
// initWithTotalParticles does not set it, so a system built through setters emits nothing before
// setEmissionRate.
MMParticleSystem::MMParticleSystem()
    : m_fElapsed(0)
    , m_tGravity(MMPointZero)
    , m_fSpeed(0)
    , m_fSpeedVar(0)
    , m_fTangentialAccel(0)
    , m_fTangentialAccelVar(0)
    , m_fRadialAccel(0)
    , m_fRadialAccelVar(0)
    , m_bRotationIsDir(false)
    , m_fStartRadius(0)
    , m_fStartRadiusVar(0)
    , m_fEndRadius(0)
    , m_fEndRadiusVar(0)
    , m_fRotatePerSecond(0)
    , m_fRotatePerSecondVar(0)
    , m_pParticles(nullptr)
    , m_fEmitCounter(0)
    , m_uParticleIdx(0)
    , m_pBatchNode(nullptr)
    , m_uAtlasIndex(0)
    , m_bTransformSystemDirty(false)
    , m_uAllocatedParticles(0)
    , m_bIsActive(true)
    , m_uParticleCount(0)
    , m_fDuration(0)
    , m_tSourcePosition(MMPointZero)
    , m_tPosVar(MMPointZero)
    , m_fLife(0)
    , m_fLifeVar(0)
    , m_fAngle(0)
    , m_fAngleVar(0)
    , m_fStartSize(0)
    , m_fStartSizeVar(0)
    , m_fEndSize(0)
    , m_fEndSizeVar(0)
    // Systems built through the setters draw white until told otherwise.
    , m_tStartColor(mmc4f(1, 1, 1, 1))
    , m_tStartColorVar(mmc4f(0, 0, 0, 0))
    , m_tEndColor(mmc4f(1, 1, 1, 1))
    , m_tEndColorVar(mmc4f(0, 0, 0, 0))
    , m_fStartSpin(0)
    , m_fStartSpinVar(0)
    , m_fEndSpin(0)
    , m_fEndSpinVar(0)
    , m_fEmissionRate(0)
    , m_uTotalParticles(0)
    , m_pTexture(nullptr)
    , m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
    , m_bOpacityModifyRGB(false)
    , m_ePositionType(kMMPositionTypeFree)
    , m_bIsAutoRemoveOnFinish(false)
    , m_nEmitterMode(kMMParticleModeGravity)
{
}

// The pool comes from calloc and so goes back through free. The texture reference was taken in
// setTexture; the batch node is a plain pointer that was never retained, so it is not released.
MMParticleSystem::~MMParticleSystem()
{
    std::free(m_pParticles);
    m_pParticles = nullptr;
    MM_SAFE_RELEASE(m_pTexture);
}

bool MMParticleSystem::init() { return initWithTotalParticles(150); }

bool MMParticleSystem::initWithFile(const char* plistFile)
{
    if (!plistFile) return false;
    MMFileUtils* fu = MMFileUtils::sharedFileUtils();
    // Stored before the dictionary is read, because loadTexture uses this full path for its
    // messages, for the self-reference check and for the cache key of an embedded image.
    m_sPlistFile = fu->fullPathForFilename(plistFile);
    MMDictionary* dict = fu->createCCDictionaryWithContentsOfFile(m_sPlistFile);
    if (!dict) {
        MMLog("MMParticleSystem: particle file %s could not be read", plistFile);
        return false;
    }
    // The folder is taken from the name as the caller wrote it, not from the resolved full path.
    bool ok = initWithDictionary(dict, folderOf(plistFile).c_str());
    dict->release();
    return ok;
}

bool MMParticleSystem::initWithDictionary(MMDictionary* dictionary, const char* dirname)
{
    if (!dictionary) return false;
    auto i = [dictionary](const char* key) { return dictionary->valueForKey(key)->intValue(); };
    auto f = [dictionary](const char* key) { return dictionary->valueForKey(key)->floatValue(); };

    int maxParticles = i("maxParticles");
    // Checked while still signed: cast to unsigned first, -1 would become 4294967295 and be
    // requested as a pool size.
    if (maxParticles < 0 || maxParticles > kMMParticleMaxTotal) {
        MMLog("MMParticleSystem: maxParticles %d in %s is outside 0..%d", maxParticles, m_sPlistFile.c_str(),
              static_cast<int>(kMMParticleMaxTotal));
        return false;
    }
    // Has to run before the fields are read, since it resets the blend function and the emitter
    // mode to defaults and would wipe out values from the dictionary.
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles))) return false;
    // The scheduler holds what it updates: a file refused from here on must
    // unschedule the system, or the refused system would never be freed.
    struct UnscheduleUnlessKept {
        MMParticleSystem* system;
        bool keep;
        // Runs on every return below, so a new early exit needs no cleanup of its own as long as
        // keep is still false.
        ~UnscheduleUnlessKept()
        {
            if (!keep) system->unscheduleUpdate();
        }
    } undo{this, false};

    m_fAngle = f("angle");
    m_fAngleVar = f("angleVariance");
    m_fDuration = f("duration");
    // Taken as raw GL enum values. They are not final: setTexture, reached through loadTexture,
    // lets updateBlendFunc adjust the pair to the texture's alpha.
    m_tBlendFunc.src = static_cast<uint32_t>(i("blendFuncSource"));
    m_tBlendFunc.dst = static_cast<uint32_t>(i("blendFuncDestination"));

    m_tStartColor = mmc4f(f("startColorRed"), f("startColorGreen"), f("startColorBlue"), f("startColorAlpha"));
    m_tStartColorVar = mmc4f(f("startColorVarianceRed"), f("startColorVarianceGreen"), f("startColorVarianceBlue"),
                             f("startColorVarianceAlpha"));
    m_tEndColor = mmc4f(f("finishColorRed"), f("finishColorGreen"), f("finishColorBlue"), f("finishColorAlpha"));
    m_tEndColorVar = mmc4f(f("finishColorVarianceRed"), f("finishColorVarianceGreen"),
                           f("finishColorVarianceBlue"), f("finishColorVarianceAlpha"));

    m_fStartSize = f("startParticleSize");
    m_fStartSizeVar = f("startParticleSizeVariance");
    m_fEndSize = f("finishParticleSize");
    m_fEndSizeVar = f("finishParticleSizeVariance");

    // The file's source position moves the node itself, and m_tSourcePosition is left alone.
    // Births are therefore spread around the node's own origin, by the variance read next.
    setPosition(MMPoint(f("sourcePositionx"), f("sourcePositiony")));
    m_tPosVar = MMPoint(f("sourcePositionVariancex"), f("sourcePositionVariancey"));

    m_fStartSpin = f("rotationStart");
    m_fStartSpinVar = f("rotationStartVariance");
    m_fEndSpin = f("rotationEnd");
    m_fEndSpinVar = f("rotationEndVariance");

    m_nEmitterMode = i("emitterType");
    if (m_nEmitterMode == kMMParticleModeGravity) {
        m_tGravity = MMPoint(f("gravityx"), f("gravityy"));
        m_fSpeed = f("speed");
        m_fSpeedVar = f("speedVariance");
        m_fRadialAccel = f("radialAcceleration");
        m_fRadialAccelVar = f("radialAccelVariance");
        m_fTangentialAccel = f("tangentialAcceleration");
        m_fTangentialAccelVar = f("tangentialAccelVariance");
        m_bRotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
    } else if (m_nEmitterMode == kMMParticleModeRadius) {
        // Particles start at the maximum radius and travel to the minimum one: 100 and 20 with a
        // life of 2 seconds give a radius change of -40 per second.
        m_fStartRadius = f("maxRadius");
        m_fStartRadiusVar = f("maxRadiusVariance");
        m_fEndRadius = f("minRadius");
        // No variance for the end radius is read from the file, so it is fixed for all particles.
        m_fEndRadiusVar = 0;
        m_fRotatePerSecond = f("rotatePerSecond");
        m_fRotatePerSecondVar = f("rotatePerSecondVariance");
    } else {
        MMLog("MMParticleSystem: emitterType %d in %s is neither 0 nor 1", m_nEmitterMode, m_sPlistFile.c_str());
        return false;
    }

    m_fLife = f("particleLifespan");
    m_fLifeVar = f("particleLifespanVariance");
    // Births balance deaths when the pool is just full: 100 particles living 2 seconds need 50
    // births per second. A lifespan of 0 with a nonzero total gives an infinite rate, which
    // update() turns into an interval of 0, filling the pool in one step.
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;

    m_bOpacityModifyRGB = false;
    undo.keep = loadTexture(dictionary, dirname ? dirname : "");
    return undo.keep;
}

// Tries the named image file first and falls back to the image embedded in the dictionary. Having
// neither is accepted and leaves the system without a texture; false means that embedded data was
// present but could not be turned into one.
bool MMParticleSystem::loadTexture(MMDictionary* dictionary, const std::string& dirname)
{
    MMFileUtils* fu = MMFileUtils::sharedFileUtils();
    const std::string written = dictionary->valueForKey("textureFileName")->getString();
    std::string textureName;
    if (!written.empty()) {
        // Looked up beside the particle file, by the last component of the name.
        const size_t slash = written.rfind('/');
        // A relative "img/fire.png" is looked up as "fire.png", while an absolute name is kept
        // whole.
        const std::string name =
            MMFileUtils::isWrittenAbsolute(written) || slash == std::string::npos ? written : written.substr(slash + 1);
        if (fu->resolveWrittenName(dirname, name, m_sPlistFile, "MMParticleSystem", "texture", textureName) &&
            fu->fullPathForFilename(textureName.c_str()) == m_sPlistFile) {
            MMLog("MMParticleSystem: texture \"%s\" in %s refused: it names the particle file itself",
                  written.c_str(), m_sPlistFile.c_str());
            // An empty name skips the file attempt below and goes on to the embedded image, which
            // then gets the nameless cache key.
            textureName.clear();
        }
    }

    if (!textureName.empty()) {
        bool notify = fu->isPopupNotify();
        // A missing file is not final while embedded data may follow, so the popup is silenced for
        // this attempt. The previous setting is put back afterwards, whatever it was.
        fu->setPopupNotify(false);
        MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(textureName.c_str());
        fu->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    const std::string& encoded = dictionary->valueForKey("textureImageData")->getString();
    if (encoded.empty()) return true;

    unsigned char* decoded = nullptr;
    int decodedLen = base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()),
                                  static_cast<unsigned int>(encoded.size()), &decoded);
    if (!decoded || decodedLen <= 0) {
        delete[] decoded;
        MMLog("MMParticleSystem: textureImageData in %s is not base64", m_sPlistFile.c_str());
        return false;
    }
    unsigned char* inflated = nullptr;
    int inflatedLen = ZipUtils::mmInflateMemory(decoded, static_cast<unsigned int>(decodedLen), &inflated);
    // The decoded buffer is released with delete[] and the inflated one with free(); the two must
    // not be swapped. Each is released on its failure path too.
    delete[] decoded;
    if (!inflated || inflatedLen <= 0) {
        std::free(inflated);
        MMLog("MMParticleSystem: textureImageData in %s does not inflate", m_sPlistFile.c_str());
        return false;
    }
    MMImage* image = new MMImage();
    bool ok = image->initWithImageData(inflated, inflatedLen);
    std::free(inflated);
    if (!ok) {
        image->release();
        MMLog("MMParticleSystem: textureImageData in %s is not an image", m_sPlistFile.c_str());
        return false;
    }
    // A nameless embedded image is cached under its own file, so two files
    // without names never share a texture.
    std::string key = textureName.empty() ? m_sPlistFile + "#textureImageData" : textureName;
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addUIImage(image, key.c_str());
    // Gives up the reference from new before the texture is tested, so that success and failure
    // both release the image.
    image->release();
    if (!texture) {
        MMLog("MMParticleSystem: texture of %s could not be made", m_sPlistFile.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

// Allocates a zeroed pool and puts the modes back to their defaults. Scheduling comes last, so a
// first call that runs out of memory leaves nothing scheduled.
bool MMParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    m_uTotalParticles = numberOfParticles;
    std::free(m_pParticles);
    // At least one slot is requested, because calloc may return null for a size of 0 and that
    // would be taken for a lack of memory.
    m_pParticles = static_cast<sCCParticle*>(std::calloc(numberOfParticles ? numberOfParticles : 1,
                                                          sizeof(sCCParticle)));
    if (!m_pParticles) {
        MMLog("MMParticleSystem: no memory for %u particles", numberOfParticles);
        return false;
    }
    // The real capacity, kept apart from m_uTotalParticles, which setTotalParticles may lower and
    // raise again within it.
    m_uAllocatedParticles = numberOfParticles;
    m_bIsActive = true;
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_ePositionType = kMMPositionTypeFree;
    m_nEmitterMode = kMMParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    scheduleUpdateWithPriority(1);
    return true;
}

bool MMParticleSystem::isFull() { return m_uParticleCount == m_uTotalParticles; }

bool MMParticleSystem::addParticle()
{
    // Both tests are needed. isFull() compares for equality, so with 10 living particles and a
    // total lowered to 5 it is false; the capacity test is what then keeps the write inside a pool
    // of 10.
    if (isFull() || m_uParticleCount >= m_uAllocatedParticles) return false;
    sCCParticle* particle = &m_pParticles[m_uParticleCount];
    initParticle(particle);
    ++m_uParticleCount;
    return true;
}

// Sets each value to its base plus its variance times a random number from -1 to 1: a life of 2
// with variance 0.5 falls between 1.5 and 2.5. The order of the draws matters, since moving one
// changes what a given seed produces.
void MMParticleSystem::initParticle(sCCParticle* particle)
{
    particle->timeToLive = m_fLife + m_fLifeVar * randomMinus1To1();
    if (particle->timeToLive < 0) particle->timeToLive = 0;

    particle->pos.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
    particle->pos.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

    mmColor4F start;
    start.r = clamp01(m_tStartColor.r + m_tStartColorVar.r * randomMinus1To1());
    start.g = clamp01(m_tStartColor.g + m_tStartColorVar.g * randomMinus1To1());
    start.b = clamp01(m_tStartColor.b + m_tStartColorVar.b * randomMinus1To1());
    start.a = clamp01(m_tStartColor.a + m_tStartColorVar.a * randomMinus1To1());
    mmColor4F end;
    end.r = clamp01(m_tEndColor.r + m_tEndColorVar.r * randomMinus1To1());
    end.g = clamp01(m_tEndColor.g + m_tEndColorVar.g * randomMinus1To1());
    end.b = clamp01(m_tEndColor.b + m_tEndColorVar.b * randomMinus1To1());
    end.a = clamp01(m_tEndColor.a + m_tEndColorVar.a * randomMinus1To1());
    // Divides the changes below into amounts per second: alpha from 1 to 0 over 2 seconds gives
    // -0.5. With a life of 0 the divisions give infinities or NaN, but they go unused, as update()
    // drops such a particle before applying them.
    const float ttl = particle->timeToLive;
    particle->color = start;
    particle->deltaColor.r = (end.r - start.r) / ttl;
    particle->deltaColor.g = (end.g - start.g) / ttl;
    particle->deltaColor.b = (end.b - start.b) / ttl;
    particle->deltaColor.a = (end.a - start.a) / ttl;

    float startSize = m_fStartSize + m_fStartSizeVar * randomMinus1To1();
    if (startSize < 0) startSize = 0;
    particle->size = startSize;
    // Tests the configured end size, not a randomised one. In this case the particle keeps its
    // start size and no random number is spent on the end size.
    if (m_fEndSize == kMMParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0;
    } else {
        float endSize = m_fEndSize + m_fEndSizeVar * randomMinus1To1();
        if (endSize < 0) endSize = 0;
        particle->deltaSize = (endSize - startSize) / ttl;
    }

    float startSpin = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
    float endSpin = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / ttl;

    // Records where the emitter stood at birth, in world space or in the parent's space, so
    // update() can cancel the emitter's later movement. For other position types the field keeps
    // its old content, and update() does not read it.
    if (m_ePositionType == kMMPositionTypeFree) {
        particle->startPos = convertToWorldSpace(MMPointZero);
    } else if (m_ePositionType == kMMPositionTypeRelative) {
        particle->startPos = m_obPosition;
    }

    // Degrees to radians for cos and sin: 90 becomes about 1.5708.
    float a = (m_fAngle + m_fAngleVar * randomMinus1To1()) * 0.017453292f;

    if (m_nEmitterMode == kMMParticleModeGravity) {
        MMPoint v(std::cos(a), std::sin(a));
        float s = m_fSpeed + m_fSpeedVar * randomMinus1To1();
        particle->dir = mmpMult(v, s);
        particle->radialAccel = m_fRadialAccel + m_fRadialAccelVar * randomMinus1To1();
        particle->tangentialAccel = m_fTangentialAccel + m_fTangentialAccelVar * randomMinus1To1();
        // Replaces the start spin drawn above with the flight direction at birth, in degrees and
        // with the sign flipped. deltaRotation still applies, and later changes of direction do
        // not turn the particle.
        if (m_bRotationIsDir) particle->rotation = -mmpToAngle(particle->dir) * 57.29578f;
    } else {
        float startRadius = m_fStartRadius + m_fStartRadiusVar * randomMinus1To1();
        float endRadius = m_fEndRadius + m_fEndRadiusVar * randomMinus1To1();
        particle->radius = startRadius;
        // The end radius is drawn even when the marker value makes it unused, so the number of
        // random draws stays the same in both cases.
        particle->deltaRadius =
            m_fEndRadius == kMMParticleStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / ttl;
        particle->angle = a;
        // Holds radians per second despite its name, to match the angle it is added to in
        // update(): 180 in the setting becomes about 3.14.
        particle->degreesPerSecond = (m_fRotatePerSecond + m_fRotatePerSecondVar * randomMinus1To1()) * 0.017453292f;
    }
}

// Restarts emission without emptying the pool: the living get a time of 0 and leave through the
// usual removal in update(). Since births come before removals there, a full pool gets its first
// new particles one update later.
void MMParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0;
    for (unsigned int i = 0; i < m_uParticleCount; ++i) m_pParticles[i].timeToLive = 0;
}

void MMParticleSystem::update(float dt)
{
    // With a rate of 0 the elapsed time stands still as well, so the duration does not run out.
    if (m_bIsActive && m_fEmissionRate != 0) {
        // Despite its name, the seconds between two births: 50 per second gives 0.02.
        float rate = 1.0f / m_fEmissionRate;
        if (m_uParticleCount < m_uTotalParticles) {
            // Grows only while there is room, so a full pool does not build up a backlog. With an
            // interval of 0.02, a step of 0.05 makes two births and carries 0.01 over.
            m_fEmitCounter += dt;
            while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
                // A refused birth leaves the counter unchanged, so without this break the loop
                // would not end.
                if (!addParticle()) break;
                m_fEmitCounter -= rate;
            }
        }
        m_fElapsed += dt;
        // Only emission stops here; particles already alive live out their time.
        if (m_fDuration != kMMParticleDurationInfinity && m_fElapsed > m_fDuration) {
            m_bIsActive = false;
            m_fElapsed = m_fDuration;
            m_fEmitCounter = 0;
        }
    }

    m_uParticleIdx = 0;
    MMPoint currentPosition = MMPointZero;
    if (m_ePositionType == kMMPositionTypeFree) {
        currentPosition = convertToWorldSpace(MMPointZero);
    } else if (m_ePositionType == kMMPositionTypeRelative) {
        currentPosition = m_obPosition;
    }

    // Hidden systems freeze their particles but still emit above, until the pool is full.
    if (m_bVisible) {
        while (m_uParticleIdx < m_uParticleCount) {
            sCCParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= dt;
            if (p->timeToLive > 0) {
                if (m_nEmitterMode == kMMParticleModeGravity) {
                    MMPoint radial = MMPointZero;
                    // At the origin there is no outward direction, so the vector stays zero
                    // instead of normalising a zero length.
                    if (p->pos.x != 0 || p->pos.y != 0) radial = mmpNormalize(p->pos);
                    // A quarter turn counterclockwise: (1, 0) gives (0, 1). It must be taken
                    // before the next line scales the radial vector.
                    MMPoint tangential(-radial.y, radial.x);
                    radial = mmpMult(radial, p->radialAccel);
                    tangential = mmpMult(tangential, p->tangentialAccel);
                    MMPoint tmp = mmpAdd(mmpAdd(radial, tangential), m_tGravity);
                    // Velocity is updated before position, so the new velocity already moves this
                    // step: from rest, gravity of -100 over 0.1 seconds gives -10 and a move of
                    // -1.
                    p->dir = mmpAdd(p->dir, mmpMult(tmp, dt));
                    p->pos = mmpAdd(p->pos, mmpMult(p->dir, dt));
                } else {
                    p->angle += p->degreesPerSecond * dt;
                    p->radius += p->deltaRadius * dt;
                    // Rebuilt from angle and radius each time, which overwrites the position drawn
                    // at birth. The minus signs put angle 0 on the left: radius 10 gives (-10, 0).
                    p->pos.x = -std::cos(p->angle) * p->radius;
                    p->pos.y = -std::sin(p->angle) * p->radius;
                }
                // No clamp is applied to the colour: the steps add up to less than the lifetime,
                // so it stays between its start and end values apart from rounding.
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size += p->deltaSize * dt;
                if (p->size < 0) p->size = 0;
                p->rotation += p->deltaRotation * dt;

                MMPoint newPos = p->pos;
                if (m_ePositionType == kMMPositionTypeFree || m_ePositionType == kMMPositionTypeRelative) {
                    // Subtracts how far the emitter has moved since the birth. If it went from x
                    // 100 to 130, a particle at 5 is placed at -25, which is still 105 in the
                    // outer space when the node is neither scaled nor rotated.
                    newPos = mmpSub(p->pos, mmpSub(currentPosition, p->startPos));
                }
                updateQuadWithParticle(p, newPos);
                ++m_uParticleIdx;
            } else {
                // The last living particle fills the gap, and the index is not advanced, so the
                // moved one is processed next. Slot order therefore does not follow birth order.
                if (m_uParticleIdx != m_uParticleCount - 1) {
                    m_pParticles[m_uParticleIdx] = m_pParticles[m_uParticleCount - 1];
                }
                --m_uParticleCount;
                if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                    // Happens even without a parent. The return below skips postStep(), since the
                    // system is finished.
                    unscheduleUpdate();
                    if (m_pParent) {
                        // Lives to the end of the frame: the scheduler is still walking it.
                        retain();
                        autorelease();
                        m_pParent->removeChild(this, true);
                    }
                    return;
                }
            }
        }
        // Cleared only after a visible pass, so a change made while hidden stays pending.
        m_bTransformSystemDirty = false;
    }
    postStep();
}

// Refreshes the quads without ageing anything. Particles whose time is already 0, as after
// resetSystem(), are still removed if the system is visible.
void MMParticleSystem::updateWithNoTime() { update(0.0f); }

// Does nothing here. update() calls it for each living particle while m_uParticleIdx still holds
// that particle's slot, with a position already corrected for emitter movement.
void MMParticleSystem::updateQuadWithParticle(sCCParticle* particle, const MMPoint& newPosition)
{
    MM_UNUSED_PARAM(particle);
    MM_UNUSED_PARAM(newPosition);
}

// Does nothing here. It is called at the end of update(), for hidden systems too.
void MMParticleSystem::postStep() {}

// Raises the dirty flag before passing the value on, as do the other scale and rotation setters
// below.
void MMParticleSystem::setScaleX(float newScaleX)
{
    m_bTransformSystemDirty = true;
    MMNode::setScaleX(newScaleX);
}

void MMParticleSystem::setScaleY(float newScaleY)
{
    m_bTransformSystemDirty = true;
    MMNode::setScaleY(newScaleY);
}

void MMParticleSystem::setScale(float s)
{
    m_bTransformSystemDirty = true;
    MMNode::setScale(s);
}

void MMParticleSystem::setRotation(float newRotation)
{
    m_bTransformSystemDirty = true;
    MMNode::setRotation(newRotation);
}

// ------------------------------------------------------------------ texture, blending

MMTexture2D* MMParticleSystem::getTexture() { return m_pTexture; }

void MMParticleSystem::setTexture(MMTexture2D* texture)
{
    if (m_pTexture != texture) {
        // The new texture is retained before the old one is released, so nothing the new one
        // depends on can vanish in between. Null is allowed and leaves the blend function alone.
        MM_SAFE_RETAIN(texture);
        MM_SAFE_RELEASE(m_pTexture);
        m_pTexture = texture;
        updateBlendFunc();
    }
}

mmBlendFunc MMParticleSystem::getBlendFunc() { return m_tBlendFunc; }

// The stored pair may differ from the one passed in, because updateBlendFunc can replace it to
// suit the texture.
void MMParticleSystem::setBlendFunc(mmBlendFunc blendFunc)
{
    if (m_tBlendFunc.src != blendFunc.src || m_tBlendFunc.dst != blendFunc.dst) {
        m_tBlendFunc = blendFunc;
        updateBlendFunc();
    }
}

// Adapts only the default pair. Premultiplied textures keep it and need opacity applied to the
// colour channels too, which the flag records; for straight alpha the source factor becomes
// GL_SRC_ALPHA. Other pairs stay as chosen, with the flag cleared.
void MMParticleSystem::updateBlendFunc()
{
    if (!m_pTexture) return;
    bool premultiplied = m_pTexture->hasPremultipliedAlpha();
    m_bOpacityModifyRGB = false;
    if (m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (premultiplied) {
            m_bOpacityModifyRGB = true;
        } else {
            m_tBlendFunc.src = GL_SRC_ALPHA;
            m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        }
    }
}

bool MMParticleSystem::isBlendAdditive()
{
    // Only this exact pair counts as additive; GL_ONE with GL_ONE does not.
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void MMParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE;
    } else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    } else {
        // Also chosen when there is no texture yet; updateBlendFunc corrects the pair once one
        // with straight alpha is set.
        m_tBlendFunc.src = GL_ONE;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

// ------------------------------------------------------------------ plain accessors

MMParticleBatchNode* MMParticleSystem::getBatchNode() { return m_pBatchNode; }
// Stored without a retain, so the batch node must outlive this use or be replaced with null.
void MMParticleSystem::setBatchNode(MMParticleBatchNode* batchNode) { m_pBatchNode = batchNode; }
unsigned int MMParticleSystem::getAtlasIndex() { return m_uAtlasIndex; }
void MMParticleSystem::setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
unsigned int MMParticleSystem::getParticleCount() { return m_uParticleCount; }

float MMParticleSystem::getDuration() { return m_fDuration; }
// After emission has ended, a longer duration does not restart it; resetSystem() does.
void MMParticleSystem::setDuration(float v) { m_fDuration = v; }
const MMPoint& MMParticleSystem::getSourcePosition() { return m_tSourcePosition; }
// An offset in the node's own space, read only at birth. In radius mode the first motion step
// overwrites it.
void MMParticleSystem::setSourcePosition(const MMPoint& v) { m_tSourcePosition = v; }
const MMPoint& MMParticleSystem::getPosVar() { return m_tPosVar; }
void MMParticleSystem::setPosVar(const MMPoint& v) { m_tPosVar = v; }
float MMParticleSystem::getLife() { return m_fLife; }
// Does not recompute the emission rate: 100 particles at 50 per second were balanced for a life of
// 2, and a life of 4 fills the pool and makes births wait for deaths.
void MMParticleSystem::setLife(float v) { m_fLife = v; }
float MMParticleSystem::getLifeVar() { return m_fLifeVar; }
void MMParticleSystem::setLifeVar(float v) { m_fLifeVar = v; }
float MMParticleSystem::getAngle() { return m_fAngle; }
void MMParticleSystem::setAngle(float v) { m_fAngle = v; }
float MMParticleSystem::getAngleVar() { return m_fAngleVar; }
void MMParticleSystem::setAngleVar(float v) { m_fAngleVar = v; }
const MMPoint& MMParticleSystem::getGravity() { return m_tGravity; }
// Read on every step, so it bends particles already in flight, unlike speed and the accelerations,
// which are fixed at birth.
void MMParticleSystem::setGravity(const MMPoint& v) { m_tGravity = v; }
float MMParticleSystem::getSpeed() { return m_fSpeed; }
void MMParticleSystem::setSpeed(float v) { m_fSpeed = v; }
float MMParticleSystem::getSpeedVar() { return m_fSpeedVar; }
void MMParticleSystem::setSpeedVar(float v) { m_fSpeedVar = v; }
float MMParticleSystem::getTangentialAccel() { return m_fTangentialAccel; }
void MMParticleSystem::setTangentialAccel(float v) { m_fTangentialAccel = v; }
float MMParticleSystem::getTangentialAccelVar() { return m_fTangentialAccelVar; }
void MMParticleSystem::setTangentialAccelVar(float v) { m_fTangentialAccelVar = v; }
float MMParticleSystem::getRadialAccel() { return m_fRadialAccel; }
void MMParticleSystem::setRadialAccel(float v) { m_fRadialAccel = v; }
float MMParticleSystem::getRadialAccelVar() { return m_fRadialAccelVar; }
void MMParticleSystem::setRadialAccelVar(float v) { m_fRadialAccelVar = v; }
bool MMParticleSystem::getRotationIsDir() { return m_bRotationIsDir; }
void MMParticleSystem::setRotationIsDir(bool v) { m_bRotationIsDir = v; }
float MMParticleSystem::getStartRadius() { return m_fStartRadius; }
void MMParticleSystem::setStartRadius(float v) { m_fStartRadius = v; }
float MMParticleSystem::getStartRadiusVar() { return m_fStartRadiusVar; }
void MMParticleSystem::setStartRadiusVar(float v) { m_fStartRadiusVar = v; }
float MMParticleSystem::getEndRadius() { return m_fEndRadius; }
void MMParticleSystem::setEndRadius(float v) { m_fEndRadius = v; }
float MMParticleSystem::getEndRadiusVar() { return m_fEndRadiusVar; }
void MMParticleSystem::setEndRadiusVar(float v) { m_fEndRadiusVar = v; }
float MMParticleSystem::getRotatePerSecond() { return m_fRotatePerSecond; }
void MMParticleSystem::setRotatePerSecond(float v) { m_fRotatePerSecond = v; }
float MMParticleSystem::getRotatePerSecondVar() { return m_fRotatePerSecondVar; }
void MMParticleSystem::setRotatePerSecondVar(float v) { m_fRotatePerSecondVar = v; }

bool MMParticleSystem::isActive() { return m_bIsActive; }

float MMParticleSystem::getStartSize() { return m_fStartSize; }
void MMParticleSystem::setStartSize(float v) { m_fStartSize = v; }
float MMParticleSystem::getStartSizeVar() { return m_fStartSizeVar; }
void MMParticleSystem::setStartSizeVar(float v) { m_fStartSizeVar = v; }
float MMParticleSystem::getEndSize() { return m_fEndSize; }
void MMParticleSystem::setEndSize(float v) { m_fEndSize = v; }
float MMParticleSystem::getEndSizeVar() { return m_fEndSizeVar; }
void MMParticleSystem::setEndSizeVar(float v) { m_fEndSizeVar = v; }
const mmColor4F& MMParticleSystem::getStartColor() { return m_tStartColor; }
// Not limited here; initParticle clamps the channels to 0..1 after adding the variance.
void MMParticleSystem::setStartColor(const mmColor4F& v) { m_tStartColor = v; }
const mmColor4F& MMParticleSystem::getStartColorVar() { return m_tStartColorVar; }
void MMParticleSystem::setStartColorVar(const mmColor4F& v) { m_tStartColorVar = v; }
const mmColor4F& MMParticleSystem::getEndColor() { return m_tEndColor; }
void MMParticleSystem::setEndColor(const mmColor4F& v) { m_tEndColor = v; }
const mmColor4F& MMParticleSystem::getEndColorVar() { return m_tEndColorVar; }
void MMParticleSystem::setEndColorVar(const mmColor4F& v) { m_tEndColorVar = v; }
float MMParticleSystem::getStartSpin() { return m_fStartSpin; }
void MMParticleSystem::setStartSpin(float v) { m_fStartSpin = v; }
float MMParticleSystem::getStartSpinVar() { return m_fStartSpinVar; }
void MMParticleSystem::setStartSpinVar(float v) { m_fStartSpinVar = v; }
float MMParticleSystem::getEndSpin() { return m_fEndSpin; }
void MMParticleSystem::setEndSpin(float v) { m_fEndSpin = v; }
float MMParticleSystem::getEndSpinVar() { return m_fEndSpinVar; }
void MMParticleSystem::setEndSpinVar(float v) { m_fEndSpinVar = v; }
float MMParticleSystem::getEmissionRate() { return m_fEmissionRate; }
void MMParticleSystem::setEmissionRate(float v) { m_fEmissionRate = v; }
unsigned int MMParticleSystem::getTotalParticles() { return m_uTotalParticles; }

void MMParticleSystem::setTotalParticles(unsigned int n)
{
    // The pool never grows here: more than it holds would write past it.
    if (n > m_uAllocatedParticles) {
        MMLog("MMParticleSystem: %u particles exceed the %u allocated", n, m_uAllocatedParticles);
        // A request that is too large is ignored as a whole, not cut down to the capacity.
        return;
    }
    // Going below the living count removes nothing; update() just holds back births until enough
    // have died. The emission rate is unchanged.
    m_uTotalParticles = n;
}

bool MMParticleSystem::getOpacityModifyRGB() { return m_bOpacityModifyRGB; }
// Lasts only until updateBlendFunc next runs with a texture set, which works the flag out again.
void MMParticleSystem::setOpacityModifyRGB(bool v) { m_bOpacityModifyRGB = v; }
tCCPositionType MMParticleSystem::getPositionType() { return m_ePositionType; }
// Best changed while no particles are alive, because their startPos was recorded under the
// previous type.
void MMParticleSystem::setPositionType(tCCPositionType v) { m_ePositionType = v; }
bool MMParticleSystem::isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
void MMParticleSystem::setAutoRemoveOnFinish(bool v) { m_bIsAutoRemoveOnFinish = v; }
int MMParticleSystem::getEmitterMode() { return m_nEmitterMode; }
// Best changed while the pool is empty too: initParticle fills only the fields of the mode in
// force at birth. Any value other than gravity is handled as radius mode.
void MMParticleSystem::setEmitterMode(int mode) { m_nEmitterMode = mode; }

}  // namespace marmot
