#pragma once
// An array of textured quads with a fixed index pattern, kept in a vertex
// buffer and drawn with one indexed call.

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMTexture2D;

class MMTextureAtlas : public MMObject {
public:
    MMTextureAtlas();
    ~MMTextureAtlas() override;

    static MMTextureAtlas* createWithTexture(MMTexture2D* texture, unsigned int capacity);
    bool initWithTexture(MMTexture2D* texture, unsigned int capacity);

    void updateQuad(mmV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuad(mmV3F_C4B_T2F_Quad* quad, unsigned int index);
    void removeQuadAtIndex(unsigned int index);
    void removeAllQuads();
    void increaseTotalQuadsWith(unsigned int amount);
    bool resizeCapacity(unsigned int newCapacity);

    void drawQuads();
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    virtual unsigned int getTotalQuads();
    virtual unsigned int getCapacity();
    virtual MMTexture2D* getTexture();
    virtual void setTexture(MMTexture2D* texture);
    // Sets dirty: the caller may change quads through the pointer.
    virtual mmV3F_C4B_T2F_Quad* getQuads();
    virtual void setQuads(mmV3F_C4B_T2F_Quad* quads);

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }
    const unsigned short* getIndices() const { return m_pIndices; }

private:
    void setupIndices();
    void setupVBO();
    void mapBuffers();
    void bindAttributes();

    unsigned short* m_pIndices;
    unsigned int m_uVAOname;
    unsigned int m_pBuffersVBO[2];
    unsigned int m_uGeneration = 0;  // the context generation the buffers belong to
    bool m_bDirty;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    MMTexture2D* m_pTexture;
    mmV3F_C4B_T2F_Quad* m_pQuads;
};

} // namespace marmot
