#pragma once
// The login controller: puts the sign-in view into a window of its own above
// the game, dims the game behind it, starts the sign-in page by the
// remembered login style (style 1 signs in by itself), relays the view's
// result and failures to the entry's callbacks, then gives the key window
// back to the game and brings up the floating helper. One sign-in window
// shows at a time: a second call brings it forward with the new callbacks.

#include <functional>
#include <string>

#include "publisher-account/DaloroUI/DQBaseVC.h"

class DQHelper;
class DQLoginView;
class DQWindow;

class DQAlterLoginVC : public DQBaseVC {
public:
    using SuccessBlock = std::function<void(const std::string& loginTime, const std::string& userName,
                                            const std::string& sign)>;
    using FailedBlock = std::function<void(const std::string& message, const std::string& code)>;

    static constexpr float kDimSeconds = 0.5f;
    static constexpr float kDropInSeconds = 0.5f;
    static constexpr float kStartOffset = -500;
    static constexpr float kCornerRadius = 8;

    // Presents the sign-in screens (or brings the shown ones forward).
    static void loadAlterLoginVCResultSuccess(SuccessBlock success, FailedBlock failed);
    // The sign-in window now shown, or null.
    static DQAlterLoginVC* shown();
    // Closes a shown window at once and forgets the latest callbacks.
    static void resetForTests();

    ~DQAlterLoginVC() override;

    DQLoginView* loginView() const { return m_loginView; }
    DQWindow* priviesWindow() const { return m_priviesWindow; }
    DQWindow* keyWindow() const { return m_keyWindow; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The dimmed area around the sign-in view: ends editing, nothing more
    // (the sign-in chain and a sign-in after registration go on).
    void touchesBegan() override;

    void dqLoginViewLoginSuccessLogintime(const std::string& loginTime, const std::string& userName,
                                          const std::string& sign);
    void dqLoginViewLoginFaildeMessage(const std::string& message, const std::string& code);
    // Fades the window out over 0.5 s, then the game's window is key again.
    void goBackToPreviousWindow();

    DQViewNode* createView() override;

private:
    DQAlterLoginVC();
    void finishClosing();
    static void helperLogOut(DQAlterLoginVC* owner, DQHelper* helper);

    DQLoginView* m_loginView = nullptr;   // retained
    DQWindow* m_priviesWindow = nullptr;  // retained
    DQWindow* m_keyWindow = nullptr;      // retained while shown
};
