/*
 * Builds quad particle systems and fills them from the named properties of a layout. createCCNode
 * makes the node, and each handler takes one property of one value type and passes it to the
 * matching setter. A handler acts only when the node really is a MMParticleSystemQuad and the name
 * is one it knows; otherwise the call goes on unchanged to the MMNodeLoader handler of the same
 * type. Float pairs share one table of setters, while the other types compare names in place.
 */
#include "extensions/MMBReader/MMParticleSystemQuadLoader.h"

#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/platform/MMCommon.h"

#include <cstring>

namespace marmot {
namespace extension {

namespace {

// A pointer to a member function that takes one float, so a table row can name a setter and the
// loop can call it on whichever particle system is being filled.
typedef void (MMParticleSystem::*FloatSetter)(float);

// One row ties a property name to its two setters. Another float pair needs only another row,
// provided both setters take a single float and return nothing.
struct FloatVarProperty {
    const char* name;
    FloatSetter value;
    FloatSetter variance;
};

// Value/variance pairs: the first element goes to the plain setter, the second to the "Var" one.
const FloatVarProperty kFloatVarProperties[] = {
    {"life", &MMParticleSystem::setLife, &MMParticleSystem::setLifeVar},
    {"startSize", &MMParticleSystem::setStartSize, &MMParticleSystem::setStartSizeVar},
    {"endSize", &MMParticleSystem::setEndSize, &MMParticleSystem::setEndSizeVar},
    {"startSpin", &MMParticleSystem::setStartSpin, &MMParticleSystem::setStartSpinVar},
    {"endSpin", &MMParticleSystem::setEndSpin, &MMParticleSystem::setEndSpinVar},
    {"angle", &MMParticleSystem::setAngle, &MMParticleSystem::setAngleVar},
    {"speed", &MMParticleSystem::setSpeed, &MMParticleSystem::setSpeedVar},
    {"tangentialAccel", &MMParticleSystem::setTangentialAccel, &MMParticleSystem::setTangentialAccelVar},
    {"radialAccel", &MMParticleSystem::setRadialAccel, &MMParticleSystem::setRadialAccelVar},
    {"startRadius", &MMParticleSystem::setStartRadius, &MMParticleSystem::setStartRadiusVar},
    {"endRadius", &MMParticleSystem::setEndRadius, &MMParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &MMParticleSystem::setRotatePerSecond, &MMParticleSystem::setRotatePerSecondVar},
};

} // namespace

// The loader is autoreleased; it lives on because the library retains it when it is registered.
MMParticleSystemQuadLoader* MMParticleSystemQuadLoader::loader()
{
    MMParticleSystemQuadLoader* ret = new MMParticleSystemQuadLoader();
    ret->autorelease();
    return ret;
}

// Neither parent nor reader is needed to build the node; its settings come later through the
// property handlers.
MMNode* MMParticleSystemQuadLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    (void)pParent;
    (void)pReader;
    return MMParticleSystemQuad::create();
}

// dynamic_cast gives null for a node of another class, and the && then skips the name test, so
// such a node falls through to the base handler. The other handlers here rely on the same pattern.
void MMParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pIntegerLabeled, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps && std::strcmp(pPropertyName, "emitterMode") == 0)
        ps->setEmitterMode(pIntegerLabeled);
    else
        MMNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pReader);
}

// Both names carry a plain point, so "posVar" is a single value here and not the second half of a
// pair.
void MMParticleSystemQuadLoader::onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps && std::strcmp(pPropertyName, "posVar") == 0)
        ps->setPosVar(pPoint);
    else if (ps && std::strcmp(pPropertyName, "gravity") == 0)
        ps->setGravity(pPoint);
    else
        MMNodeLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pReader);
}

// Takes the two floats that have no variance; those that have one arrive through
// onHandlePropTypeFloatVar.
void MMParticleSystemQuadLoader::onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps && std::strcmp(pPropertyName, "emissionRate") == 0)
        ps->setEmissionRate(pFloat);
    else if (ps && std::strcmp(pPropertyName, "duration") == 0)
        ps->setDuration(pFloat);
    else
        MMNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pReader);
}

// A negative count still counts as handled: it is logged, the system keeps the count it had, and
// the base handler is not tried. Zero is let through, and 150 reaches the setter as unsigned 150.
void MMParticleSystemQuadLoader::onHandlePropTypeInteger(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pInteger, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps && std::strcmp(pPropertyName, "totalParticles") == 0) {
        // A negative count from a damaged file is refused here rather than
        // turned into a huge unsigned one.
        if (pInteger < 0)
            MMLog("MMParticleSystemQuadLoader: negative totalParticles %d ignored", pInteger);
        else
            ps->setTotalParticles(static_cast<unsigned int>(pInteger));
    } else {
        MMNodeLoader::onHandlePropTypeInteger(pNode, pParent, pPropertyName, pInteger, pReader);
    }
}

// Once a name matches, pFloatVar must hold at least two floats. For "speed" with {60, 10} the loop
// walks to the seventh row, then calls setSpeed(60) and setSpeedVar(10).
void MMParticleSystemQuadLoader::onHandlePropTypeFloatVar(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float* pFloatVar, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps) {
        for (const FloatVarProperty& p : kFloatVarProperties) {
            if (std::strcmp(pPropertyName, p.name) == 0) {
                (ps->*p.value)(pFloatVar[0]);
                (ps->*p.variance)(pFloatVar[1]);
                // Leaving at once keeps a handled property from also reaching the base handler
                // below.
                return;
            }
        }
    }
    // Reached for a node of another class, or for a name that no row holds.
    MMNodeLoader::onHandlePropTypeFloatVar(pNode, pParent, pPropertyName, pFloatVar, pReader);
}

// The array must hold two colours for a known name: element 0 is the colour itself and element 1
// its variance, the same layout as the float pairs.
void MMParticleSystemQuadLoader::onHandlePropTypeColor4FVar(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor4F* pColor4FVar, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps && std::strcmp(pPropertyName, "startColor") == 0) {
        ps->setStartColor(pColor4FVar[0]);
        ps->setStartColorVar(pColor4FVar[1]);
    } else if (ps && std::strcmp(pPropertyName, "endColor") == 0) {
        ps->setEndColor(pColor4FVar[0]);
        ps->setEndColorVar(pColor4FVar[1]);
    } else {
        MMNodeLoader::onHandlePropTypeColor4FVar(pNode, pParent, pPropertyName, pColor4FVar, pReader);
    }
}

void MMParticleSystemQuadLoader::onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps && std::strcmp(pPropertyName, "blendFunc") == 0)
        ps->setBlendFunc(pBlendFunc);
    else
        MMNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pBlendFunc, pReader);
}

// A texture under any other name is left to the base handler and does not replace the particle
// texture.
void MMParticleSystemQuadLoader::onHandlePropTypeTexture(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMTexture2D* pTexture2D, MMBReader* pReader)
{
    MMParticleSystemQuad* ps = dynamic_cast<MMParticleSystemQuad*>(pNode);
    if (ps && std::strcmp(pPropertyName, "texture") == 0)
        ps->setTexture(pTexture2D);
    else
        MMNodeLoader::onHandlePropTypeTexture(pNode, pParent, pPropertyName, pTexture2D, pReader);
}

} // namespace extension
} // namespace marmot
