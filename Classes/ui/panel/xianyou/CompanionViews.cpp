/*
 * Serves the companion screens with free functions that hold no state of their own, so results
 * follow whatever the frame cache, the player record and the word table contain at the moment of
 * the call. For rank-up costs, an award text is cut into entries, each entry is looked up against
 * the player's holdings, and the capped figures are added up. Missing data leads to a fallback
 * such as a default frame, an empty text or 0, so callers can use the results without a check,
 * except for the player pointer.
 */
#include "Classes/ui/panel/xianyou/CompanionViews.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace companionviews {

const char* const kPortraitFolder = "image/element/character/renwu/";

namespace {

// Award kinds that are figures of the player, not bag items.
const int kSilverKind = 101;
const int kIngotKind = 105;

}  // namespace

std::string headFrameName(const std::string& code)
{
    const std::string name = UIHelper::getCodeByType(3, code, kPortraitFolder);
    if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str())) return name;
    return "friend000_b.png";
}

bool showHeadFrame(marmot::MMSprite* sprite, const std::string& code)
{
    if (sprite == nullptr) return false;
    const std::string name = headFrameName(code);
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    if (auto* frame = cache->spriteFrameByName(name.c_str())) sprite->setDisplayFrame(frame);
    // The fallback name doubles as the sign of a miss, so renaming it means changing it here and
    // in headFrameName together.
    return name != "friend000_b.png";
}

Person* player(const char* who)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) marmot::MMLog("%s: no player record yet", who);
    return me;
}

std::string word(const char* key)
{
    const char* text = WordController::GetInstance()->GetWordByKey(key);
    // Building a std::string from a null pointer is undefined, hence the empty text.
    return text ? text : "";
}

void toast(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

void post(const char* name, marmot::MMObject* object)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

long long ownedOf(Person* me, const AwardData& entry)
{
    if (me == nullptr) return 0;
    std::string figure;
    if (entry.kind == kSilverKind) {
        figure = me->coin;
    } else if (entry.kind == kIngotKind) {
        figure = me->dollar;
    } else {
        sClient::Item* held = me->getItemByType(entry.typeId);
        // Without a held item the figure stays empty, which atoll reads as 0.
        figure = held ? held->count : std::string();
    }
    return std::max(0LL, std::atoll(figure.c_str()));
}

ItemCount countGradeItems(Person* me, const std::string& awardText)
{
    ItemCount total;
    marmot::MMArray* entries = marmot::MMArray::create();
    UIHelper::cutDownStr(entries, awardText);
    for (unsigned int i = 0; i < entries->count(); ++i) {
        auto* entry = dynamic_cast<AwardData*>(entries->objectAtIndex(i));
        if (entry == nullptr) continue;
        const long long needed = std::max(0LL, std::atoll(entry->count.c_str()));
        total.needed += needed;
        // Capping per entry keeps a surplus of one item from hiding a shortage of another: needs
        // of 5 and 10 with 8 and 4 held give 5 + 4 = 9 of 15, not 12.
        total.owned += std::min(needed, ownedOf(me, *entry));
    }
    entries->removeAllObjects();
    return total;
}

}  // namespace companionviews
