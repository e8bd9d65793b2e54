#pragma once
// The login flow's pieces on a headless screen (KitScreen): the configuration
// of a test's bundle pointing the app, account and download services at the
// stand-ins, the bundle identity, the HTTP client delivering through the
// director, and every process-wide piece of the login flow reset on both
// ends (global state, server list, channel glue and its fake service, player
// model, account client clock, resource updater, reminders, promotion overlay).

#include <memory>
#include <string>

#include "tests/support/game/KitScreen.h"

namespace marmot {
class MMObject;
namespace test {
class NotificationLog;
class ResourceFixture;
}

namespace test {

class LoginTestBed {
public:
    static constexpr const char* kBundleId = "com.vedor.morvane";

    // `serviceUrl`: the app and account service ("netaddress"); `downloadUrl`
    // the download server ("downaddress", "" for none); `extraConfig`: more
    // "key=value" lines.
    LoginTestBed(const ResourceFixture& files, const std::string& serviceUrl, const std::string& downloadUrl = "",
                 const std::string& extraConfig = "");
    ~LoginTestBed();
    LoginTestBed(const LoginTestBed&) = delete;
    LoginTestBed& operator=(const LoginTestBed&) = delete;

    bool ok() const { return m_kit->ok(); }
    uikit::KitScreen& kit() { return *m_kit; }

    // Frames of no time until every HTTP request sent so far (and those their
    // answers send) has been answered and handled; false on a time-out.
    bool settle(int rounds = 12);
    // One frame of `dt` seconds.
    void frame(double dt = 1.0 / 30) { m_kit->frame(dt); }

    // A notification's object as text: an MMString as its text, an MMInteger
    // as its number, an MMArray as its elements joined by "|", else "".
    static std::string objectText(MMObject* object);
    // The object text of the last post of `name` in a log ("" when none).
    static std::string lastText(const NotificationLog& log, const std::string& name);

    // The service settings the stand-ins need (seeds, tags, bundle).
    static std::string serviceConfigLines();
    // Puts every process-wide piece of the login flow back.
    static void resetLoginFlow();

private:
    std::unique_ptr<uikit::KitScreen> m_kit;
};

}  // namespace test
}  // namespace marmot
