/*
 * Turns environment variables into a settings struct, replacing unusable numbers with defaults.
 * The first use of the shared copy fills it, and a reload overwrites it in place, so references
 * already held see the new values.
 */
#include "marmot/platform/linux/MMLinuxSettings.h"

#include <cstdlib>
#include <cstring>

namespace marmot {

namespace {

const char* env(const char* name)
{
    // A variable set to an empty string counts as unset.
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

float parseFloat(const char* text, float fallback, float lo, float hi)
{
    if (!text)
        return fallback;
    char* end = nullptr;
    float v = std::strtof(text, &end);
    // Trailing text such as "2x" gives the fallback; the negated range test also rejects NaN.
    if (end == text || *end != '\0' || !(v >= lo && v <= hi))
        return fallback;
    return v;
}

} // namespace

MMLinuxSettings MMLinuxSettings::fromEnvironment()
{
    MMLinuxSettings s;
    s.screenScale = parseFloat(env("MARMOT_SCREEN_SCALE"), 1.0f, 0.5f, 4.0f);
    if (const char* idiom = env("MARMOT_IDIOM")) {
        if (std::strcmp(idiom, "tablet") == 0)
            s.idiom = kIdiomTablet;
        else if (std::strcmp(idiom, "phone") == 0)
            s.idiom = kIdiomPhone;
        else
            s.idiom = kIdiomUnknown;
    }
    // The fallback 0 lies outside the accepted 1 to 2000, so it can only mean no override; 96.7
    // becomes 96.
    s.dpiOverride = static_cast<int>(parseFloat(env("MARMOT_DPI"), 0.0f, 1.0f, 2000.0f));
    s.keyboardHeightFraction = parseFloat(env("MARMOT_KEYBOARD_HEIGHT"), 0.4f, 0.05f, 0.95f);
    if (const char* drawn = env("MARMOT_ON_SCREEN_KEYBOARD"))
        s.onScreenKeyboard = std::strcmp(drawn, "1") == 0;

    // LANGUAGE is a colon-separated preference list; the first entry counts.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        if (const char* v = env(name)) {
            std::string first(v);
            first = first.substr(0, first.find(':'));
            // An empty first entry, as in ":de", passes the choice to the next variable.
            if (!first.empty()) {
                s.language = first;
                break;
            }
        }
    }
    return s;
}

MMLinuxSettings& MMLinuxSettings::shared()
{
    static MMLinuxSettings s_settings = fromEnvironment();
    return s_settings;
}

void MMLinuxSettings::reload()
{
    shared() = fromEnvironment();
}

} // namespace marmot
