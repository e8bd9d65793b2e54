#pragma once
// Brace notation of property-list files: {x,y} for points and sizes,
// {{x,y},{w,h}} for rectangles. Malformed text gives the zero value.

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

MMPoint MMPointFromString(const char* pszContent);
MMSize MMSizeFromString(const char* pszContent);
MMRect MMRectFromString(const char* pszContent);

}  // namespace marmot
