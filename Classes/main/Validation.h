#ifndef CLASSES_MAIN_VALIDATION_H
#define CLASSES_MAIN_VALIDATION_H

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
template <class T>
class MMDestructionWatch;
namespace extension {
class MMHttpClient;
class MMHttpResponse;
}  // namespace extension
}  // namespace marmot

// The client of the game's account service: the server list, sign-in
// (account and guest), guest creation, registration and channel binding.
// Each request carries its parameters scrambled twice (content, envelope);
// each reply is unscrambled, its "res" read, stored (server list, guest
// account, token, account name) and handed to the response target as an
// MMString. A failed request first asks for the server list again, up to
// three times in a row; then a box shows the error with its request prefix
// ("0_" registration, "1_" sign-in, "2_" server list) and the HTTP status
// (-1 without one). Main thread only.
//
// Ownership: the constructor autoreleases the client; every request in flight
// retains it until its answer is handled. The response target is borrowed; a
// target destroyed before the answer arrives is not called.
class Validation : public marmot::MMObject {
public:
    enum Way { kLogin = 1, kRegister = 2, kServerList = 3 };
    typedef void (marmot::MMObject::*Response)(marmot::MMObject*);

    Validation();
    ~Validation() override;

    void setRespone(marmot::MMObject* target, Response selector);
    // Way 3 asks for the server list ("test" when the user default
    // "kimbehack" is true, else the configured channel); way 1 signs in
    // (guest: `name` and `password` are the stored guest account, an empty
    // name makes a new one); way 2 registers (`extra`: "GuestA,GuestP" when a
    // guest account becomes a registered one).
    void doit(int way, std::string name, std::string password, bool guest, std::string extra);

    void setQueryService(std::string channel);
    void setLoginUrl(std::string name, std::string scrambledPassword, std::string timestamp);
    void setGuestUrl(std::string name, std::string password);
    void setRegisterUrl(std::string name, std::string scrambledPassword, std::string timestamp, std::string extra);
    void setChannelBing(std::string username, std::string password, std::string usernameOld,
                        std::string platformOld);

    // Local time as 14 digits: year, month, day, hour, minute, second.
    static std::string getNowTime();
    // The rotation of a password by `shift` places on the service's ring of
    // 63 symbols; the result has the password's length.
    static std::string encrypt(const char* password, int shift);
    // The rotation a timestamp fixes: its seconds modulo 30, plus 10.
    static int shiftFor(const std::string& timestamp);
    // A letter's or digit's place on the ring; -1 for anything else.
    static int atoindex(char c);
    static char indextoa(int index);
    static void string_replace(std::string& text, const std::string& from, const std::string& to);

    void onHttpRequestCompleted(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void service_analysis(std::string& reply);
    void login_analysis(std::string& reply);
    void register_analysis(std::string& reply);
    void changeBing_analysis(std::string& reply);

    int getRetryCount() const { return m_retry; }
    const std::string& getAccountName() const { return m_accountName; }
    bool isGuest() const { return m_guest; }

    // Seconds since 1970 for the timestamps; tests fix it.
    static void setClockForTests(int64_t (*clock)());

private:
    friend class marmot::MMDestructionWatch<Validation>;
    void watchedObjectDestroyed(marmot::MMObject* object);
    void send(int kind, bool userRoot, const std::string& tail, const std::string& urlType, const std::string& content,
              const char* tag);
    void respond(const std::string& text);

    marmot::MMObject* m_target = nullptr;
    Response m_selector = nullptr;
    int m_retry = 0;
    std::string m_channel;
    std::string m_accountName;
    bool m_guest = false;
};

#endif
