#pragma once

#include <string>

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMNode;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
namespace sClient {
class Item;
}

// What the shop's rows share: the item's icon on its quality background, the
// price with its currency icon and stretched background, the count the
// player owns. Main thread only.
namespace shoprows {

// The small icon of the item's code and the quality background and border.
void showIcon(const sClient::Item* item, marmot::MMMenuItemImage* iconButton, marmot::MMSprite* icon);
// Ingots when their price is above 0 ("bg_016.png"), else silver when that is
// ("bg_017.png"), else "0" ingots (a free good: what buying it takes); the
// icon sits after the text, the background 130 points wider than the text.
void showPrice(const std::string& ingots, const std::string& silver, marmot::MMLabelTTF* price,
               marmot::MMSprite* currency, marmot::extension::MMScale9Sprite* background);
// Places the currency icon after the price text and sizes its background.
void layoutPrice(marmot::MMLabelTTF* price, marmot::MMSprite* currency, marmot::extension::MMScale9Sprite* background,
                 bool anchorIcon);
// The player's own stack of the item's kind (null when none); its count is
// shown on the count background, which hides without one.
sClient::Item* showOwned(const sClient::Item* item, marmot::MMSprite* countBackground, marmot::MMLabelTTF* count);

}  // namespace shoprows
