/*
 * Helpers that turn award records, times and holdings into what the event pages show. A page
 * passes its award list to showAwardSlots to fill the slots, and a pressed icon goes back through
 * awardOfIcon to the same list and on to showAwardInfo. Both directions rest on one tag scheme, so
 * the list must keep its order between drawing and pressing. The functions keep no state of their
 * own; player figures are read from the managers at each call.
 */
#include "Classes/ui/panel/activitys/ActivityPages.h"

#include <string>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace activity {

namespace {

constexpr int kSlots = 4;
// The icon menu and its buttons are found by these tags in the layout. Slot i pairs with button 10
// + i, so slot 1 has button 11 and slot 4 has button 14.
constexpr int kIconMenuTag = 10;
constexpr int kFirstIconTag = 11;
const char kIconFolder[] = "image/element/character/renwu/";

marmot::MMSpriteFrame* frame(const char* name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

}  // namespace

void showFrame(marmot::MMSprite* sprite, const char* name)
{
    if (sprite == nullptr) return;
    marmot::MMSpriteFrame* found = frame(name);
    if (found == nullptr) {
        marmot::MMLog("activity: no frame %s", name);
        return;
    }
    sprite->setDisplayFrame(found);
}

// The two frames are looked up separately, so when only one is in the cache the button changes
// that one and keeps its old picture for the other.
void showButtonFrames(marmot::MMMenuItemImage* button, const char* normal, const char* selected)
{
    if (button == nullptr) return;
    if (marmot::MMSpriteFrame* found = frame(normal)) button->setNormalSpriteFrame(found);
    if (marmot::MMSpriteFrame* found = frame(selected)) button->setSelectedSpriteFrame(found);
}

void showClaimLook(marmot::MMMenuItemImage* button, bool claimable)
{
    if (claimable) showButtonFrames(button, "bt_normal_001.png", "bt_down_001.png");
    else showButtonFrames(button, "bt_disable_001.png", "bt_disable_001.png");
}

// Emptying the list drops its references, so a record obtained earlier from awardOfIcon must not
// be used after this unless it was retained.
void clearAwardList(marmot::MMArray* list)
{
    if (list) list->removeAllObjects();
}

void showAwardSlots(marmot::MMNode* awardsNode, marmot::MMArray* list, std::string (*label)(AwardData*, void*),
                    void* context)
{
    if (awardsNode == nullptr) return;
    marmot::MMNode* menu = awardsNode->getChildByTag(kIconMenuTag);
    // Slots count from 1 and list entries from 0. With two awards, slots 1 and 2 take entries 0
    // and 1, while 3 and 4 fail the count test and are hidden; entries after the fourth are not
    // shown.
    for (int i = 1; i <= kSlots; ++i) {
        marmot::MMNode* slot = awardsNode->getChildByTag(i);
        auto* icon = menu ? dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildByTag(kFirstIconTag - 1 + i)) : nullptr;
        AwardData* award = nullptr;
        if (list && static_cast<unsigned int>(i) <= list->count())
            award = dynamic_cast<AwardData*>(list->objectAtIndex(static_cast<unsigned int>(i - 1)));
        // Also reached when an entry is not an AwardData, so a foreign object hides its slot.
        if (award == nullptr) {
            if (slot) slot->setVisible(false);
            if (icon) icon->setVisible(false);
            continue;
        }
        // Shown again explicitly because an earlier call with a shorter list may have hidden it.
        if (icon) icon->setVisible(true);
        if (slot == nullptr) continue;
        slot->setVisible(true);
        auto* quality = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(0));
        auto* name = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(1));
        auto* picture = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(2));
        if (name) name->setString(label(award, context).c_str());
        if (picture) {
            const std::string code = UIHelper::getCodeByType(1, award->code, kIconFolder);
            showFrame(picture, code.c_str());
        }
        UIHelper::setQualityBgFrame(award->quality, quality, picture);
    }
}

// Reverses the button numbering: tag 13 gives index 2, the third entry. Tag 10 gives -1 and is
// refused, as is an index beyond a list that has become shorter.
AwardData* awardOfIcon(marmot::MMArray* list, marmot::MMObject* icon)
{
    auto* node = dynamic_cast<marmot::MMNode*>(icon);
    if (list == nullptr || node == nullptr) return nullptr;
    const int index = node->getTag() - kFirstIconTag;
    if (index < 0 || static_cast<unsigned int>(index) >= list->count()) return nullptr;
    return dynamic_cast<AwardData*>(list->objectAtIndex(static_cast<unsigned int>(index)));
}

void showAwardInfo(AwardData* award)
{
    if (award) UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
}

// Each remainder strips the larger units first: 93784 seconds become 1 day, 2 hours, 3 minutes and
// 4 seconds.
void showCountdown(marmot::MMNode* timeNode, int64_t seconds)
{
    if (timeNode == nullptr) return;
    if (seconds < 0) seconds = 0;
    const int64_t parts[4] = {seconds / 86400, seconds % 86400 / 3600, seconds % 3600 / 60, seconds % 60};
    for (int tag = 0; tag < 4; ++tag) {
        if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(timeNode->getChildByTag(tag)))
            label->setString(UIHelper::shownFigure(std::to_string(parts[tag])).c_str());
    }
}

// Writes to amount only for a known id, so on false the caller's string is unchanged. A missing
// player or an empty figure reads as "0"; arena points come from ArenaManager and do not need the
// player record.
bool currencyHeld(const std::string& typeId, std::string* amount)
{
    Person* me = PersonManager::shareManager()->getMe();
    std::string value;
    if (typeId == "40001") value = me ? me->coin : "0";
    else if (typeId == "40002") value = me ? me->dollar : "0";
    else if (typeId == "40003") value = me ? me->merit : "0";
    else if (typeId == "40004") value = ArenaManager::shareManager()->m_arenaPoints;
    else return false;
    *amount = value.empty() ? "0" : value;
    return true;
}

// A missing player, an item not held and an empty count all give "0", so callers can show the
// result directly.
std::string itemHeld(const std::string& typeId)
{
    Person* me = PersonManager::shareManager()->getMe();
    sClient::Item* item = me ? me->getItemByType(typeId) : nullptr;
    return item && !item->count.empty() ? item->count : "0";
}

void showRechargeFrom(int pageType)
{
    // Stored before the post because observers run inside postNotification and may already need
    // the page. ActivityPanel::onEnter reads this index to return to it.
    GameInfo::getInstance()->setActivitySubIndex(pageType);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowRechargeInActivity");
}

}  // namespace activity
