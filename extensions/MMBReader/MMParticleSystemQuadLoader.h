/*
 * Declares a node loader that overrides the creation step and one property handler for each value
 * type a particle system needs. A handler that does not know a property passes it to MMNodeLoader,
 * so properties common to nodes are not repeated here.
 */
#pragma once
// Loader of quad particle systems: emitter settings, value/variance pairs,
// colours, blending and texture.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMParticleSystemQuadLoader : public MMNodeLoader {
public:
    // Returns an autoreleased loader; whoever keeps it must retain it.
    static MMParticleSystemQuadLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader) override;
    void onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader) override;
    void onHandlePropTypeInteger(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pInteger, MMBReader* pReader) override;
    void onHandlePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pIntegerLabeled, MMBReader* pReader) override;
    // pFloatVar points to two floats, the value and then its variance.
    void onHandlePropTypeFloatVar(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float* pFloatVar, MMBReader* pReader) override;
    void onHandlePropTypeTexture(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMTexture2D* pTexture2D, MMBReader* pReader) override;
    // pColor4FVar points to two colours in the same order, value first.
    void onHandlePropTypeColor4FVar(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor4F* pColor4FVar, MMBReader* pReader) override;
    void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
