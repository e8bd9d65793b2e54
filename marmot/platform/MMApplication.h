#pragma once
// The application object: the game derives its delegate from it, and run()
// starts the frame loop once applicationDidFinishLaunching succeeded.
#include "marmot/platform/MMApplicationProtocol.h"

namespace marmot {

class MMApplication : public MMApplicationProtocol {
public:
    MMApplication();
    ~MMApplication() override;

    // Runs the frame loop until the director ends; returns 0.
    virtual int run();

    static MMApplication* sharedApplication();
    // Whether an application object exists (the frame timer asks before forwarding).
    static bool hasSharedApplication() { return sm_pSharedApplication != nullptr; }

    void setAnimationInterval(double interval) override;
    mmLanguageType getCurrentLanguage() override;
    TargetPlatform getTargetPlatform() override;

    // Language code ("zh", "en", ...) of a locale name to the engine's number.
    static mmLanguageType languageFromLocale(const char* locale);

protected:
    static MMApplication* sm_pSharedApplication;
};

} // namespace marmot
