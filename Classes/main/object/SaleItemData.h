#pragma once

#include <string>

#include "Classes/main/object/Item.h"

namespace sClient {

// One entry of the shop's timed sale: the item kind's template values (so
// the entry shows its name, icon and quality and keeps its award text) and
// the sale's own numbers as decimal text of the server's values.
class SaleItemData : public Item {
public:
    SaleItemData() = default;
    ~SaleItemData() override = default;

    std::string saleItemID;             // the item's type id
    std::string saleDollar = "0";       // sale price in ingots
    std::string saleCoin = "0";         // sale price in silver
    std::string saleremainingCount = "0";  // pieces left for everybody
    std::string saleremainingQuota = "0";  // pieces this player may still buy
    std::string buyID = "-1";           // the entry's id, sent when buying
};

}  // namespace sClient
