/*
 * Gives the currency prompts' data functions their defaults. Each is callable from the start, so a
 * prompt built before the real functions are installed shows zeros; calling an empty std::function
 * would throw std::bad_function_call.
 */
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"

std::function<std::string(int)> CurrencyPromptSource::todayPurchases = [](int) { return std::string("0"); };
std::function<std::string()> CurrencyPromptSource::premiumCurrency = [] { return std::string("0"); };
std::function<int()> CurrencyPromptSource::vipLevel = [] { return 0; };
std::function<std::string(int)> CurrencyPromptSource::buyStaminaLimit = [](int) { return std::string("0"); };
std::function<std::string(int)> CurrencyPromptSource::staminaCostByTimes = [](int) { return std::string("0"); };

// The lambdas repeat the initial values above, so a changed default has to change in both places.
void CurrencyPromptSource::reset()
{
    todayPurchases = [](int) { return std::string("0"); };
    premiumCurrency = [] { return std::string("0"); };
    vipLevel = [] { return 0; };
    buyStaminaLimit = [](int) { return std::string("0"); };
    staminaCostByTimes = [](int) { return std::string("0"); };
}
