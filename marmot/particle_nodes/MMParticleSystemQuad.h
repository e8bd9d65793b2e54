#pragma once
// The particle system that is actually created: one textured, coloured and
// optionally rotated square per particle, kept in a vertex buffer and drawn
// with one indexed call per frame.

#include "marmot/MMTypes.h"
#include "marmot/particle_nodes/MMParticleSystem.h"

namespace marmot {

class MMParticleSystemQuad : public MMParticleSystem {
public:
    MMParticleSystemQuad();
    ~MMParticleSystemQuad() override;

    // Null (with a log line) when the file cannot be loaded.
    static MMParticleSystemQuad* create(const char* plistFile);
    // 150 particles, configured through the setters.
    static MMParticleSystemQuad* create();
    static MMParticleSystemQuad* createWithTotalParticles(unsigned int numberOfParticles);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;
    void setTexture(MMTexture2D* texture) override;
    // rect in points.
    void setTextureWithRect(MMTexture2D* texture, const MMRect& rect);
    void setTotalParticles(unsigned int n) override;
    void setBatchNode(MMParticleBatchNode* batchNode) override;
    void updateQuadWithParticle(sCCParticle* particle, const MMPoint& newPosition) override;
    void postStep() override;
    void draw() override;

    const mmV3F_C4B_T2F_Quad* getQuads() const { return m_pQuads; }
    const unsigned short* getIndices() const { return m_pIndices; }

protected:
    void initTexCoordsWithRect(const MMRect& rect);
    void initIndices();
    bool allocMemory();
    void setupVBOandVAO();
    void releaseGLObjects();

    mmV3F_C4B_T2F_Quad* m_pQuads;  // malloc'ed, one per allocated particle
    unsigned short* m_pIndices;    // malloc'ed, six per allocated particle
    unsigned int m_uVAOname;
    unsigned int m_pBuffersVBO[2];  // vertices, indices
    unsigned int m_uGeneration = 0;  // the context generation the buffers belong to
};

}  // namespace marmot
