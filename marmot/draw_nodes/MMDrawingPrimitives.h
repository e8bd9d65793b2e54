#pragma once
// Immediate drawing of points, outlines and filled polygons with one shared
// flat-colour shader, outside the node tree's batching: debug drawing and
// stencil masks. Coordinates are in the current model-view space.
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

void mmDrawInit();
// Releases the shader; the next primitive looks it up again.
void mmDrawFree();

void mmDrawPoint(const MMPoint& point);
void mmDrawPoints(const MMPoint* points, unsigned int numberOfPoints);
void mmDrawLine(const MMPoint& origin, const MMPoint& destination);
void mmDrawRect(MMPoint origin, MMPoint destination);
void mmDrawPoly(const MMPoint* vertices, unsigned int numOfVertices, bool closePolygon);
void mmDrawSolidPoly(const MMPoint* poli, unsigned int numberOfPoints, mmColor4F color);
void mmDrawSolidRect(MMPoint origin, MMPoint destination, mmColor4F color);

// Point size in points (times the content scale factor).
void mmPointSize(float pointSize);
void mmDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void mmDrawColor4F(float r, float g, float b, float a);

} // namespace marmot
