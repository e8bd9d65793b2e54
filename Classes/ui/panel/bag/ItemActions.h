#pragma once

#include <string>

namespace sClient {
class Item;
}
class Person;

// What the bag's rows and the item detail popup do with an item: the caption
// of its operation code, the chest-opening popup, the use command and the
// panel jump. Main thread only.
namespace itemactions {

// Operation codes 0 to 8 ("无", "打开", "使用", "开启", "改名", "合成",
// "兑换", "炼宝", "前往"); "" for any other code.
const char* operationCaption(int code);

// The chest-opening popup for the item (which the popup reads while it is
// shown), at (320, 480) on the popup stack.
void openChest(sClient::Item* item);

// "UseItem <instance id>" of the stack the bag holds now under the item's
// id, unless the bag no longer has it (nothing sent) or its use level is
// above the player's level (the toast "主角等级不足，无法开启"). True when sent.
bool useItem(sClient::Item* item, Person* player);

// The player's record; logged when there is none yet.
Person* player(const char* caller);

}  // namespace itemactions
