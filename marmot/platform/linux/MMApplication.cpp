/*
 * Keeps the process's one application object and answers its questions about language and device
 * from the Linux settings. The constructor registers the object, so one must exist before
 * sharedApplication is called. run launches the application and then stays in the director
 * caller's main loop until that ends.
 */
#include "marmot/platform/MMApplication.h"

#include "marmot/MMMacros.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMLinuxSettings.h"

#include <cctype>
#include <cstring>
#include <string>

namespace marmot {

// Not owned: the constructor sets it and the destructor clears it, after which another application
// may be created.
MMApplication* MMApplication::sm_pSharedApplication = nullptr;

MMApplication::MMApplication()
{
    MMAssert(!sm_pSharedApplication, "! sm_pSharedApplication");
    sm_pSharedApplication = this;
}

MMApplication::~MMApplication()
{
    MMAssert(this == sm_pSharedApplication, "this == sm_pSharedApplication");
    sm_pSharedApplication = nullptr;
}

int MMApplication::run()
{
    // A launch that returns false skips the loop, and run still returns 0.
    if (applicationDidFinishLaunching())
        MMDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

MMApplication* MMApplication::sharedApplication()
{
    MMAssert(sm_pSharedApplication, "sm_pSharedApplication");
    return sm_pSharedApplication;
}

void MMApplication::setAnimationInterval(double interval)
{
    MMDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

mmLanguageType MMApplication::languageFromLocale(const char* locale)
{
    if (!locale)
        return kLanguageEnglish;
    // "zh_CN.UTF-8", "zh-Hans", "pt_BR@euro": the code ends at the first separator.
    std::string code;
    // tolower is undefined for negative values, hence the cast to unsigned char. "PT_BR" stops at
    // '_' and gives "pt".
    for (const char* p = locale; *p && *p != '_' && *p != '-' && *p != '.' && *p != '@'; ++p)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    static const struct {
        const char* code;
        mmLanguageType language;
    } kTable[] = {
        {"zh", kLanguageChinese},  {"en", kLanguageEnglish},   {"fr", kLanguageFrench},
        {"it", kLanguageItalian},  {"de", kLanguageGerman},    {"es", kLanguageSpanish},
        {"nl", kLanguageDutch},    {"ru", kLanguageRussian},   {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    // The whole code must match: "C" becomes "c", finds no entry and ends up as English, as does
    // an empty locale.
    for (const auto& entry : kTable)
        if (code == entry.code)
            return entry.language;
    return kLanguageEnglish;
}

mmLanguageType MMApplication::getCurrentLanguage()
{
    return languageFromLocale(MMLinuxSettings::shared().language.c_str());
}

TargetPlatform MMApplication::getTargetPlatform()
{
    // Any idiom other than tablet counts as a phone.
    return MMLinuxSettings::shared().idiom == MMLinuxSettings::kIdiomTablet ? kTargetTablet : kTargetPhone;
}

} // namespace marmot
