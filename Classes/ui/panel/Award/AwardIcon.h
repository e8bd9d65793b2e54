#ifndef CLASSES_UI_PANEL_AWARD_AWARDICON_H
#define CLASSES_UI_PANEL_AWARD_AWARDICON_H

#include <string>

namespace marmot {
class MMSprite;
}
class AwardData;

// The icon frame an award shows by its display kind: a companion portrait
// (kind "0") or an item icon (kind "1"), with its fallback when the sheet
// has no frame of that code. Sets it on `icon` and answers true; other
// display kinds change nothing and answer false.
bool showAwardIcon(const AwardData& award, marmot::MMSprite* icon);

#endif
