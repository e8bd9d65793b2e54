/*
 * Lookups and button dressing for the hub's pages, written to tolerate absent nodes, frames and
 * player data, so callers can chain them without checks of their own.
 */
#include "Classes/ui/panel/adventure/AdventurePages.h"

#include "Classes/framework/Maths.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace adventure {

namespace {

marmot::MMSpriteFrame* frame(const char* name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

}  // namespace

void setClaimLook(marmot::MMMenuItemImage* button, bool claimable)
{
    if (button == nullptr) return;
    marmot::MMSpriteFrame* normal = frame(claimable ? "bt_normal_001.png" : "bt_disable_001.png");
    marmot::MMSpriteFrame* selected = frame(claimable ? "bt_down_001.png" : "bt_disable_001.png");
    // A frame that is not in the cache leaves the button's present image in place instead of
    // passing null to it.
    if (normal) button->setNormalSpriteFrame(normal);
    if (selected) button->setSelectedSpriteFrame(selected);
}

marmot::MMMenuItemImage* claimButtonIn(marmot::MMNode* btnNode)
{
    auto* menu = btnNode ? dynamic_cast<marmot::MMMenu*>(btnNode->getChildByTag(0)) : nullptr;
    // The count is tested before objectAtIndex(0), so a menu without items yields null, which
    // setClaimLook accepts.
    if (menu == nullptr || menu->getChildren() == nullptr || menu->getChildren()->count() == 0) return nullptr;
    return dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
}

int playerLevel()
{
    Person* person = PersonManager::shareManager()->getMe();
    // The level is stored as text, hence the conversion.
    return person ? strtoi(person->level) : 0;
}

}  // namespace adventure
