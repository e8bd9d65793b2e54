/*
 * Fills the parts that shop rows have in common, working only on the widgets passed in and keeping
 * no state of its own. A row calls showIcon, showOwned and showPrice independently; showPrice
 * finishes with layoutPrice because the coin and background depend on the width of the new text.
 * Missing price, coin, background or count widgets are skipped.
 */
#include "Classes/ui/panel/Cards/ShopRows.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace shoprows {

// The code is turned into a frame name first; if no such frame is cached, the icon keeps its
// present picture while the quality background is still set.
void showIcon(const sClient::Item* item, marmot::MMMenuItemImage* iconButton, marmot::MMSprite* icon)
{
    if (item == nullptr) return;
    const std::string frame = UIHelper::getCodeByType(1, item->code, "image/element/character/renwu/");
    ItemScreens::showFrame(icon, frame);
    UIHelper::setQualityBgImage(item->quality, iconButton, icon);
}

constexpr float kPriceGap = 6;

// Call it after the price text is set, since the width is read from the label. With a text 60 wide
// at x 100, the coin goes to x 166 and the background becomes 190 by 32. The coin meets the end of
// the text only if the label is anchored at its left edge.
void layoutPrice(marmot::MMLabelTTF* price, marmot::MMSprite* currency, marmot::extension::MMScale9Sprite* background,
                 bool anchorIcon)
{
    if (price == nullptr) return;
    const float width = price->getContentSize().width;
    if (currency) {
        if (anchorIcon) currency->setAnchorPoint(marmot::MMPoint(0, 0));
        // A little room between the last digit and the coin.
        currency->setPosition(marmot::MMPoint(price->getPositionX() + width + kPriceGap, 0));
    }
    if (background) {
        background->setPreferredSize(marmot::MMSize(width + 130, 32));
        background->setAnchorPoint(marmot::MMPoint(0, 0));
    }
}

// Ingots win when both prices are above 0: "20" and "500" show 20 with the ingot icon, "0" and
// "500" show 500 with the silver one.
void showPrice(const std::string& ingots, const std::string& silver, marmot::MMLabelTTF* price,
               marmot::MMSprite* currency, marmot::extension::MMScale9Sprite* background)
{
    if (price == nullptr) return;
    if (strtoi(ingots) > 0) {
        price->setString(ingots.c_str());
        ItemScreens::showFrame(currency, "bg_016.png");
    } else if (strtoi(silver) > 0) {
        price->setString(silver.c_str());
        ItemScreens::showFrame(currency, "bg_017.png");
    } else {
        // Free: the price a purchase takes, 0 ingots, not an empty box.
        price->setString("0");
        ItemScreens::showFrame(currency, "bg_016.png");
    }
    layoutPrice(price, currency, background, true);
}

// Without a player or an item the result is null, as for a kind not owned. The label and its
// background are switched on every call, so a reused row does not keep the previous item's count
// on show.
sClient::Item* showOwned(const sClient::Item* item, marmot::MMSprite* countBackground, marmot::MMLabelTTF* count)
{
    Person* me = PersonManager::shareManager()->getMe();
    sClient::Item* owned = (me && item) ? me->getItemByType(item->id) : nullptr;
    if (countBackground) countBackground->setVisible(owned != nullptr);
    if (count) {
        count->setVisible(owned != nullptr);
        if (owned) count->setString(UIHelper::shownFigure(owned->count).c_str());
    }
    return owned;
}

}  // namespace shoprows
