/*
 * Turns a template into an independent item by assigning its fields one by one. The strings are
 * duplicated, so later changes to either object leave the other alone.
 */
#include "Classes/main/object/Item.h"

namespace sClient {

Item* Item::copy() const
{
    // The result is a plain Item whatever the object's real class, so a subclass with fields of
    // its own must override this, as Equipe does.
    auto* item = new Item();
    item->id = id;
    item->name = name;
    item->code = code;
    item->description = description;
    item->subType = subType;
    item->price = price;
    item->dollar = dollar;
    item->originalDollar = originalDollar;
    item->inShop = inShop;
    item->inOffer = inOffer;
    item->vipLevel = vipLevel;
    item->operation = operation;
    item->mainStatValue = mainStatValue;
    item->level = level;
    item->consumeItemId = consumeItemId;
    item->sortIndex = sortIndex;
    item->panelType = panelType;
    item->mainStatType = mainStatType;
    item->useLv = useLv;
    item->panelTab = panelTab;
    item->quality = quality;
    item->canOpenBatch = canOpenBatch;
    item->awardToString = awardToString;
    item->maxIncrease = maxIncrease;
    item->useLimitCount = useLimitCount;
    item->awardShowString = awardShowString;
    return item;
}

}  // namespace sClient
