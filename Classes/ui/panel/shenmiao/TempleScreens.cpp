/*
 * Puts picture files on sprites and formats large figures for the temple's screens, so that they
 * share one way of handling a failed load and one number rule.
 */
#include "Classes/ui/panel/shenmiao/TempleScreens.h"

#include "Classes/framework/utils/UIHelper.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace TempleScreens {

bool setSpriteImage(marmot::MMSprite* sprite, const std::string& path)
{
    if (sprite == nullptr) return false;
    marmot::MMTexture2D* texture = marmot::MMTextureCache::sharedTextureCache()->addImage(path.c_str());
    if (texture == nullptr) {
        marmot::MMLog("Temple: picture %s does not load", path.c_str());
        return false;
    }
    // Changing the texture alone would keep the old picture's rectangle. A 100 by 40 picture sets
    // it to (0, 0, 100, 40).
    sprite->setTexture(texture);
    const marmot::MMSize size = texture->getContentSize();
    sprite->setTextureRect(marmot::MMRect(0, 0, size.width, size.height));
    return true;
}

std::string largeNumber(long long value)
{
    return UIHelper::shownFigure(std::to_string(value));
}

}  // namespace TempleScreens
