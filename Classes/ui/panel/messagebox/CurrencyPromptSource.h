#ifndef CLASSES_UI_PANEL_MESSAGEBOX_CURRENCYPROMPTSOURCE_H
#define CLASSES_UI_PANEL_MESSAGEBOX_CURRENCYPROMPTSOURCE_H

#include <functional>
#include <string>

// What the currency prompts read of the player and the tables. The player
// model fills the player's counters and the VIP rows, the campaign the price
// list, each at start-up; until then every value reads as "0" (level 0).
// Values are the decimal texts the record and the tables hold.
struct CurrencyPromptSource {
    // Purchases made today of a resource: 2 stamina, 3 qi, 4 god stamina.
    static std::function<std::string(int kind)> todayPurchases;
    // The player's premium currency.
    static std::function<std::string()> premiumCurrency;
    static std::function<int()> vipLevel;
    // The daily purchase limit (buyStaminaLimit) of a VIP level's row; a
    // level above the highest gives the highest row.
    static std::function<std::string(int level)> buyStaminaLimit;
    // The price of the n-th purchase of the day (from 0); the last price for
    // any larger n.
    static std::function<std::string(int times)> staminaCostByTimes;

    // Back to the defaults.
    static void reset();
};

#endif
