/*
 * Looks up the caption of an operation code, puts the chest popup on the tip stack and sends the
 * use command. Opening a chest passes the given item on as it is, while using one first swaps it
 * for the record the bag holds under the same instance id.
 */
#include "Classes/ui/panel/bag/ItemActions.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/bag/BagOpen.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/platform/MMCommon.h"

namespace itemactions {

const char* operationCaption(int code)
{
    // The code is the index, so the order is fixed: 2 gives "使用", 8 gives "前往", and -1 or 9 gives
    // the empty string. A new entry also needs the 9 below raised.
    static const char* const kCaptions[] = {"无", "打开", "使用", "开启", "改名", "合成", "兑换", "炼宝", "前往"};
    return code >= 0 && code < 9 ? kCaptions[code] : "";
}

void openChest(sClient::Item* item)
{
    auto* popup = dynamic_cast<BagOpen*>(UIHelper::getCCBLayer("mmb/", "BagOpen", BagOpenLoader::loader(), nullptr,
                                                                "CommonInfo", CommonInfoLoader::loader()));
    // The cast gives null both when no layer comes back and when the layout's root is another
    // type, so one check covers both.
    if (popup == nullptr) {
        marmot::MMLog("itemactions: the chest popup cannot be read");
        return;
    }
    popup->setData(item);
    popup->setPosition(marmot::MMPoint(320, 480));
    Singleton<TipManager>::getInstance()->addTip(popup);
}

bool useItem(sClient::Item* item, Person* me)
{
    if (item == nullptr || me == nullptr) return false;
    // The stack as the bag holds it now: one used up meanwhile is not named.
    item = me->getItemByID(item->instanceId);
    if (item == nullptr || strtoi(item->count) <= 0) {
        marmot::MMLog("itemactions: the stack is no longer in the bag");
        return false;
    }
    // Equal levels pass: an item of use level 10 is sent at player level 10 and refused at 9.
    if (strtoi(item->useLv) > strtoi(me->level)) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("主角等级不足，无法开启");
        return false;
    }
    GameManager::shareManager()->sendMessage("UseItem " + item->instanceId, false);
    return true;
}

Person* player(const char* caller)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) marmot::MMLog("%s: no player record yet", caller);
    return me;
}

}  // namespace itemactions
