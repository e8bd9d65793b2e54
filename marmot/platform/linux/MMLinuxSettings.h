#pragma once
// What the Linux layer cannot ask the hardware: screen scale, device family,
// DPI and language. Defaults come from the environment:
//   MARMOT_SCREEN_SCALE (default 1), MARMOT_IDIOM ("phone" or "tablet", default
//   phone), MARMOT_DPI (overrides the computed DPI), MARMOT_KEYBOARD_HEIGHT
//   (fraction of the frame height the simulated keyboard covers, default 0.4),
//   MARMOT_ON_SCREEN_KEYBOARD ("1": a keyboard is drawn over the window, as on
//   a phone; default none, a desktop's) and the language from LANGUAGE,
//   LC_ALL, LC_MESSAGES or LANG.
#include <string>

namespace marmot {

struct MMLinuxSettings {
    enum Idiom { kIdiomPhone, kIdiomTablet, kIdiomUnknown };

    float screenScale = 1.0f;
    Idiom idiom = kIdiomPhone;
    int dpiOverride = 0;  // 0: computed from scale and idiom
    std::string language; // a locale name such as "zh_CN.UTF-8"; empty = English
    float keyboardHeightFraction = 0.4f;
    // A keyboard drawn over the window takes the touches while it shows; a
    // desktop's keyboard covers nothing, so touches reach the game then too.
    bool onScreenKeyboard = false;

    // The process-wide settings, read from the environment on first use.
    static MMLinuxSettings& shared();
    // Reads the environment again (tests change it).
    static void reload();
    static MMLinuxSettings fromEnvironment();
};

} // namespace marmot
