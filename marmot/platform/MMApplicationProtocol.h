/*
 * Separates what the game must supply from what the platform supplies: MMApplication implements
 * the interval, language and platform methods and leaves the three lifecycle callbacks to the
 * game's delegate.
 */
#pragma once

namespace marmot {

// Only the first value is written out, so inserting a language before the end renumbers those
// after it.
typedef enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
} mmLanguageType;

enum TargetPlatform {
    kTargetPhone = 4,
    kTargetTablet = 5,
};

class MMApplicationProtocol {
public:
    virtual ~MMApplicationProtocol() = default;

    // Set up the director and the first scene; false stops the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double interval) = 0;
    virtual mmLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

} // namespace marmot
