#pragma once
// The whole client, headless, as a reply reaches it: every feature
// registered, the controllers and managers made, the tables of this build's
// resources loaded, the demo player of the stand-in world signed in (a hero
// made, then a second login that brings the full state) and the panel host
// showing the home screen. The world's replies to a round of commands are
// kept, one body per message type, as the valid bodies that tests and the
// fuzz target damage. Afterwards the connection is gone: nothing the client
// sends reaches a server, and every message comes from the caller through
// the message queue, one per frame, as the socket reader queues them.
// One per process at a time; main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MMPanel;

namespace marmot {
namespace test {

class ReplyRoad {
public:
    ReplyRoad();
    ~ReplyRoad();
    ReplyRoad(const ReplyRoad&) = delete;
    ReplyRoad& operator=(const ReplyRoad&) = delete;

    // False (with the reason) when any step of the set-up failed.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // The type ids of the message-type table, ascending.
    static std::vector<int> typeIds();
    // One valid body of each type: the world's when it sent one, else one
    // made from the schema (empty when nothing reads the type's body).
    std::string validBody(int typeId) const;
    bool fromWorld(int typeId) const { return m_worldBodies.count(typeId) != 0; }
    // The valid body with only its required fields ("" when nothing reads it).
    static std::string requiredOnlyBody(int typeId);

    // Queues one frame of the type as the reader does (named through the
    // type table, unknown ids as "DataUnkownType") and runs one frame of the
    // main loop, undrawn (frames() draws).
    void deliver(int typeId, const std::string& body);
    // Frames of the main loop (messages still queued are dispatched).
    void frames(int count = 1);
    // The same, undrawn: the schedulers and the autorelease pool only.
    void steps(int count = 1);
    size_t pending() const;

    // Back to the signed-in player on the home screen: the world's login
    // frames dispatched again, popups, boxes and the toast closed.
    void restore();
    // Only the model: the login's frames dispatched again, the screen kept.
    void restoreModel();
    // restoreModel only when the model is no longer the one the last
    // restore left (the player's figures and flags, the records its lists
    // hold); true when it restored. Fuzzing uses it: dispatching the login
    // again costs more than most inputs.
    bool restoreModelIfChanged();
    // What a player closes: popups, boxes, the toast, the loading indicator;
    // the kept popup (below) stays while it is open.
    void closePopups();
    // Popups that read a reply no screen reads, kept open between steps:
    // the settings' gift code, and over the ranked event's screens the past
    // champions (its home page's history) and the bet on a bracket player.
    enum class KeptPopup { None, GiftCode, RankedHistory, RankedBet };
    // Made as the screens make it, over the screen shown (the ranked ones
    // belong over the ranked event's home page and bracket); false when it
    // could not be made. One at a time: opening one closes another.
    bool openKeptPopup(KeptPopup which);
    void closeKeptPopup();
    KeptPopup keptPopup() const;
    // Shows a panel type through the panel host; the type shown afterwards.
    int openPanel(int type);
    int currentPanel() const;
    // The panel shown (borrowed; null before the host shows one).
    MMPanel* shownPanel() const;
    // The toast's text while one shows, else "".
    std::string toast() const;
    // The message texts of the boxes shown, lowest first.
    std::vector<std::string> boxTexts() const;
    // Draws a frame, writes it to `path` (PNG) and runs the screen check on
    // the scene; each finding is a test failure.
    void screenshot(const std::string& path);

    // The player model's own checks; "" when it holds together.
    std::string modelProblem() const;
    // Whether the screen still answers a tap, after the waits a player sees
    // end (the loading indicator, boxes, the toast): a tap on the bottom
    // bar's home button takes the player home (from the home screen its
    // next button leaves it).
    bool answersTap();

private:
    std::string makeValidBody(int typeId) const;
    std::string modelFingerprint() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
    std::map<int, std::string> m_worldBodies;
    std::map<int, std::string> m_validBodies;
    std::vector<std::pair<int, std::string>> m_loginFrames;
    std::string m_restoredModel;
};

}  // namespace test
}  // namespace marmot
