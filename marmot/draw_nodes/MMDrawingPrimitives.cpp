/*
 * Draws each primitive at once from the caller's or a stack array, without a vertex buffer of its
 * own. The drawing functions pass through prepare, which looks the shader up on first use, sets
 * its matrices and colour, and points the position attribute at the vertices. Colour and point
 * size are shared state that stays in force until set again; the solid shapes take their own
 * colour instead.
 */
#include "marmot/draw_nodes/MMDrawingPrimitives.h"

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"

#include <vector>

namespace marmot {

namespace {

bool s_bInitialized = false;
MMGLProgram* s_pShader = nullptr;
int s_nColorLocation = -1;
mmColor4F s_tColor = {1.0f, 1.0f, 1.0f, 1.0f};
int s_nPointSizeLocation = -1;
float s_fPointSize = 1.0f;

void lazy_init()
{
    if (s_bInitialized)
        return;
    s_pShader = MMShaderCache::sharedShaderCache()->programForKey(kMMShader_Position_uColor);
    // This reference keeps the shader alive until mmDrawFree gives it back.
    MM_SAFE_RETAIN(s_pShader);
    s_nColorLocation = s_pShader ? s_pShader->getUniformLocationForName("u_color") : -1;
    s_nPointSizeLocation = s_pShader ? s_pShader->getUniformLocationForName("u_pointSize") : -1;
    s_bInitialized = true;
}

// Use the shader with its matrices and colour, and point the position at the vertices.
void prepare(const mmColor4F& color, const void* vertices)
{
    lazy_init();
    s_pShader->use();
    s_pShader->setUniformsForBuiltins();
    s_pShader->setUniformLocationWith4fv(s_nColorLocation, &color.r, 1);
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_Position);
    // This is a client memory address, which GL reads only at glDrawArrays, so the array must live
    // until then. No GL_ARRAY_BUFFER may be bound, or the address would be taken as an offset into
    // it; MMDrawNode::render unbinds its buffer for the same reason.
    glVertexAttribPointer(kMMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
}

static_assert(sizeof(MMPoint) == 2 * sizeof(float), "points are sent to GL as two tightly packed floats");

} // namespace

void mmDrawInit()
{
    lazy_init();
}

void mmDrawFree()
{
    MM_SAFE_RELEASE_NULL(s_pShader);
    // Has to go with the release: if the flag stayed set, lazy_init would skip the lookup and
    // prepare would use a null shader.
    s_bInitialized = false;
}

void mmDrawPoint(const MMPoint& point)
{
    mmVertex2F p = {point.x, point.y};
    prepare(s_tColor, &p);
    s_pShader->setUniformLocationWith1f(s_nPointSizeLocation, s_fPointSize);
    glDrawArrays(GL_POINTS, 0, 1);
    MM_INCREMENT_GL_DRAWS(1);
}

void mmDrawPoints(const MMPoint* points, unsigned int numberOfPoints)
{
    if (!points || numberOfPoints == 0)
        return;
    prepare(s_tColor, points);
    s_pShader->setUniformLocationWith1f(s_nPointSizeLocation, s_fPointSize);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(numberOfPoints));
    MM_INCREMENT_GL_DRAWS(1);
}

void mmDrawLine(const MMPoint& origin, const MMPoint& destination)
{
    mmVertex2F vertices[2] = {{origin.x, origin.y}, {destination.x, destination.y}};
    prepare(s_tColor, vertices);
    glDrawArrays(GL_LINES, 0, 2);
    MM_INCREMENT_GL_DRAWS(1);
}

void mmDrawRect(MMPoint origin, MMPoint destination)
{
    // Corners go round the perimeter so the outline does not cross itself: (1,2) and (5,6) give
    // (1,2), (5,2), (5,6), (1,6).
    MMPoint vertices[4] = {origin, MMPoint(destination.x, origin.y), destination, MMPoint(origin.x, destination.y)};
    mmDrawPoly(vertices, 4, true);
}

void mmDrawPoly(const MMPoint* vertices, unsigned int numOfVertices, bool closePolygon)
{
    if (!vertices || numOfVertices == 0)
        return;
    prepare(s_tColor, vertices);
    // A loop adds the segment from the last point to the first: 4 points give 4 segments, a strip
    // 3.
    glDrawArrays(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, 0, static_cast<GLsizei>(numOfVertices));
    MM_INCREMENT_GL_DRAWS(1);
}

void mmDrawSolidPoly(const MMPoint* poli, unsigned int numberOfPoints, mmColor4F color)
{
    if (!poli || numberOfPoints == 0)
        return;
    prepare(color, poli);
    // The fan starts at the first point, so the fill is right for convex outlines.
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(numberOfPoints));
    MM_INCREMENT_GL_DRAWS(1);
}

void mmDrawSolidRect(MMPoint origin, MMPoint destination, mmColor4F color)
{
    MMPoint vertices[] = {origin, MMPoint(destination.x, origin.y), destination, MMPoint(origin.x, destination.y)};
    mmDrawSolidPoly(vertices, 4, color);
}

void mmPointSize(float pointSize)
{
    // Stored already scaled: size 2 at a scale factor of 2 is kept as 4. A later change of the
    // factor has no effect until this is called again.
    s_fPointSize = pointSize * MMDirector::sharedDirector()->getContentScaleFactor();
}

void mmDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    s_tColor.r = r / 255.0f;
    s_tColor.g = g / 255.0f;
    s_tColor.b = b / 255.0f;
    s_tColor.a = a / 255.0f;
}

void mmDrawColor4F(float r, float g, float b, float a)
{
    s_tColor.r = r;
    s_tColor.g = g;
    s_tColor.b = b;
    s_tColor.a = a;
}

} // namespace marmot
