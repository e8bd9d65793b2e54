#pragma once
// Accumulates filled, antialiased polygons in one vertex buffer and draws them
// all with one draw call. The texture coordinates of a vertex carry the edge
// normal that the shader turns into edge alpha; they are zero inside a shape.

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

class MMDrawNode : public MMNode {
public:
    MMDrawNode();
    ~MMDrawNode() override;

    static MMDrawNode* create();
    bool init() override;
    void draw() override;

    // Appends one polygon with its edge strip (9n - 6 vertices). Fewer than
    // three points make no shape and add nothing.
    void drawPolygon(MMPoint* verts, unsigned int count, const mmColor4F& fillColor, float borderWidth,
                     const mmColor4F& borderColor);
    // Drops every shape; the capacity stays.
    void clear();

    mmBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const mmBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    unsigned int getBufferCount() const { return m_nBufferCount; }
    unsigned int getBufferCapacity() const { return m_uBufferCapacity; }
    const mmV2F_C4B_T2F* getBuffer() const { return m_pBuffer; }

protected:
    void ensureCapacity(unsigned int count);
    void render();
    void bindAttributes();

    unsigned int m_uVao;
    unsigned int m_uVbo;
    unsigned int m_uGeneration = 0;  // the context generation m_uVao and m_uVbo belong to
    unsigned int m_uBufferCapacity;
    unsigned int m_nBufferCount;
    mmV2F_C4B_T2F* m_pBuffer;
    mmBlendFunc m_sBlendFunc;
    bool m_bDirty;
};

} // namespace marmot
