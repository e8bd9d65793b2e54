#pragma once
// The director's statistics display: three character-atlas labels (frame
// rate, seconds per frame, draw calls) over the built-in statistics font.

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

class MMNode;

namespace stats {

// Key of the statistics font in the texture cache.
extern const char* const kStatsTextureKey;

// Releases the three labels (nulling them); when the frame-rate and
// seconds-per-frame labels existed, also drops the font texture and the file
// utilities' cached entries.
void discardLabels(MMNode** fps, MMNode** spf, MMNode** draws);
// Makes the labels (each retained for the caller), scaled by design height /
// 320 and placed at the visible origin, or leaves them null and returns false
// when the font image cannot be decoded.
bool createLabels(float designHeight, const MMPoint& visibleOrigin, MMNode** fps, MMNode** spf, MMNode** draws);
// The texts of one statistics window.
void setTexts(MMNode* fps, MMNode* spf, MMNode* draws, float frameRate, float secondsPerFrame,
              unsigned long drawCalls);

} // namespace stats
} // namespace marmot
