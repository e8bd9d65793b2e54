/*
 * Checks how locale names map to languages, how environment variables become settings and a DPI
 * value, how time differences are computed, and that a second application object aborts. Settings
 * and the DPI are cached separately: after a variable changes, the settings must be reloaded first
 * and the DPI cache reset next, or the old values stay.
 */
#include <gtest/gtest.h>

#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMDevice.h"
#include "marmot/platform/MMTime.h"
#include "marmot/platform/linux/MMLinuxSettings.h"

#include <cstdlib>

using namespace marmot;

TEST(Application, LanguageFromLocaleNames)
{
    // Region, encoding and modifier do not matter, nor does letter case: ZH_tw is still Chinese.
    // Languages without a value of their own, such as sv_SE, fall back to English, and so does
    // null.
    struct Case {
        const char* locale;
        mmLanguageType language;
    } cases[] = {
        {"zh_CN.UTF-8", kLanguageChinese}, {"zh-Hans", kLanguageChinese}, {"en_US.UTF-8", kLanguageEnglish},
        {"fr_FR", kLanguageFrench},        {"it", kLanguageItalian},      {"de_DE@euro", kLanguageGerman},
        {"es", kLanguageSpanish},          {"nl_NL", kLanguageDutch},     {"ru_RU.KOI8-R", kLanguageRussian},
        {"ko_KR", kLanguageKorean},        {"ja_JP", kLanguageJapanese},  {"hu", kLanguageHungarian},
        {"pt_BR", kLanguagePortuguese},    {"ar_EG", kLanguageArabic},    {"sv_SE", kLanguageEnglish},
        {"C", kLanguageEnglish},           {"", kLanguageEnglish},        {nullptr, kLanguageEnglish},
        {"ZH_tw", kLanguageChinese},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MMApplication::languageFromLocale(c.locale), c.language) << (c.locale ? c.locale : "null");
}

TEST(Application, SettingsComeFromTheEnvironment)
{
    // LANGUAGE may hold a colon-separated list in order of preference; only its first entry is
    // kept.
    setenv("LANGUAGE", "ja_JP:en", 1);
    setenv("MARMOT_IDIOM", "tablet", 1);
    setenv("MARMOT_SCREEN_SCALE", "2", 1);
    unsetenv("MARMOT_DPI");
    MMLinuxSettings::reload();
    EXPECT_EQ(MMLinuxSettings::shared().language, "ja_JP");
    MMDevice::resetDPICache();
    EXPECT_EQ(MMDevice::getDPI(), 264);

    setenv("MARMOT_IDIOM", "phone", 1);
    MMLinuxSettings::reload();
    EXPECT_EQ(MMDevice::getDPI(), 264); // cached
    MMDevice::resetDPICache();
    EXPECT_EQ(MMDevice::getDPI(), 326);

    // The idiom is still phone here, so 200 shows that an explicit DPI wins over the idiom's 326.
    setenv("MARMOT_DPI", "200", 1);
    setenv("MARMOT_SCREEN_SCALE", "not-a-number", 1);
    MMLinuxSettings::reload();
    MMDevice::resetDPICache();
    EXPECT_EQ(MMDevice::getDPI(), 200);
    EXPECT_FLOAT_EQ(MMLinuxSettings::shared().screenScale, 1.0f);

    // The environment and both caches outlive this test, so they are put back for the tests that
    // follow.
    for (const char* name : {"LANGUAGE", "MARMOT_IDIOM", "MARMOT_SCREEN_SCALE", "MARMOT_DPI"})
        unsetenv(name);
    MMLinuxSettings::reload();
    MMDevice::resetDPICache();
}

TEST(Application, TimeDifferences)
{
    mm_timeval a{10, 900000};
    mm_timeval b{12, 100000};
    // The first argument is subtracted from the second: 12.1 - 10.9 = 1.2. The microseconds alone
    // give -800000, so the borrow from the seconds is tested too.
    EXPECT_DOUBLE_EQ(MMTime::timersubMarmot(&a, &b), 1.2);
    mm_timeval now{};
    EXPECT_EQ(MMTime::gettimeofdayMarmot(&now, nullptr), 0);
    EXPECT_GT(now.tv_sec, 1600000000);
    EXPECT_EQ(MMTime::gettimeofdayMarmot(nullptr, nullptr), 0);
}

TEST(ApplicationDeathTest, OnlyOneApplicationObject)
{
    class App : public MMApplication {
    public:
        bool applicationDidFinishLaunching() override { return false; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    // The statement runs in a child process, so neither object exists in the test process itself.
    EXPECT_DEATH(
        {
            App first;
            App second;
        },
        "sm_pSharedApplication");
}
