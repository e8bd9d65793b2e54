/*
 * These helpers serve the mount screens: they read a mount's talent slots, choose icon frames,
 * look up the player and an owned mount, and hold the list of ids marked for release. The lookups
 * return null after writing a log line, so callers test the result and need not log again.
 * showTalentLine both writes a slot's text and returns its state, which lets a caller set the
 * slot's buttons from the same decision. The one piece of shared state is the selection vector.
 */
#include "Classes/ui/panel/horse/HorseScreens.h"

#include <algorithm>
#include <cstdio>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/Talent.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace HorseScreens {

int talentCount(const HorseData& horse)
{
    int n = 0;
    // Slots holding "12", "0", "7", "0", "0" give 2; gaps between filled slots do not matter.
    for (const std::string& slot : horse.geniusIds) n += strtoi(slot) > 0 ? 1 : 0;
    return n;
}

std::string iconFrame(const HorseData& horse)
{
    return UIHelper::getCodeByType(1, horse.code, "image/element/character/renwu/");
}

bool showFrame(marmot::MMSprite* sprite, const std::string& frame)
{
    if (sprite == nullptr) return false;
    marmot::MMSpriteFrame* found = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
    if (found == nullptr) return false;
    sprite->setDisplayFrame(found);
    return true;
}

// Walks the whole subtree depth first and leaves root itself unchanged. A null root or a node
// without a child array ends that branch.
void setMenusPriority(marmot::MMNode* root, int priority)
{
    marmot::MMArray* children = root ? root->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(child)) menu->setTouchPriority(priority);
        setMenusPriority(child, priority);
    }
}

Person* player(const char* owner)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) marmot::MMLog("%s: no player record", owner);
    return me;
}

HorseOne* ownedMount(const std::string& id, const char* owner)
{
    Person* me = player(owner);
    HorseOne* horse = me ? me->getHorseByID(id) : nullptr;
    // Logged only when the player exists, because player() has already reported a missing one.
    if (me && horse == nullptr) marmot::MMLog("%s: the mount %s is no longer owned", owner, id.c_str());
    return horse;
}

Slot showTalentLine(marmot::MMLabelTTF* line, int slot, const std::string& value, const std::string& maximum)
{
    static const marmot::mmColor3B kPlain = {40, 33, 3};
    char text[160];
    // The maximum is tested before the value: with "3", slots 0 to 2 go on and slot 3 is locked
    // whatever it holds.
    if (slot >= strtoi(maximum)) {
        std::snprintf(text, sizeof text, "天赋%d:坐骑资质不足，无法激活。", slot + 1);
        if (line) {
            line->setString(text);
            line->setColor(kPlain);
            // A label is reused between updates, so the outline of an earlier filled talent has to
            // be taken off.
            line->disableStroke();
        }
        return Slot::Locked;
    }
    if (strtoi(value) < 1) {
        std::snprintf(text, sizeof text, "天赋%d:可花费%d元宝激活", slot + 1, kActivatePrice);
        if (line) {
            line->setString(text);
            line->setColor(kPlain);
            line->disableStroke();
        }
        return Slot::Empty;
    }
    Talent* talent = Singleton<TalentManager>::getInstance()->getTalentByTypeID(value);
    if (talent == nullptr) {
        marmot::MMLog("该天赋id不存在,需要激活");
        return Slot::Unknown;
    }
    std::snprintf(text, sizeof text, "天赋%d:", slot + 1);
    if (line) {
        // Only the short prefix goes through the fixed buffer; the description is appended as a
        // string, so its length is not bound by the buffer.
        line->setString((text + talent->description).c_str());
        line->setColor(UIHelper::getGeniusColor(talent->quality));
        // Outlined in the plain lines' ink: the paler grade colours (green,
        // orange) do not read on the paper plate by themselves.
        line->enableStroke(kPlain, 2);
    }
    return Slot::Filled;
}

std::vector<std::string>& releaseSelection()
{
    // Created on the first call and returned by reference, so a change made by one caller is seen
    // by the others.
    static std::vector<std::string> selection;
    return selection;
}

bool isSelected(const std::string& id)
{
    const std::vector<std::string>& selection = releaseSelection();
    return std::find(selection.begin(), selection.end(), id) != selection.end();
}

}  // namespace HorseScreens
