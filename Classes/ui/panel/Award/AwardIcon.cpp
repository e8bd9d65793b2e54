/*
 * Picks the sprite frame for an award from its display kind and code and puts it on the caller's
 * sprite.
 */
#include "Classes/ui/panel/Award/AwardIcon.h"

#include <cstdlib>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

bool showAwardIcon(const AwardData& award, marmot::MMSprite* icon)
{
    // atoi gives 0 for empty or non-numeric text, so such a kind is treated like "0".
    const int display = std::atoi(award.displayKind.c_str());
    if (display != 0 && display != 1) return false;
    const std::string name = UIHelper::getCodeByType(display == 0 ? 3 : 1, award.code, "image/element/character/renwu/");
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMSpriteFrame* frame = frames->spriteFrameByName(name.c_str());
    if (!frame) frame = frames->spriteFrameByName(display == 0 ? "friend000_b.png" : "item025_b.png");
    if (!frame) {
        marmot::MMLog("award icon: neither %s nor its fallback is loaded", name.c_str());
        // True says that the display kind was recognised, not that the sprite changed; here it
        // keeps its old frame.
        return true;
    }
    if (icon) icon->setDisplayFrame(frame);
    return true;
}
