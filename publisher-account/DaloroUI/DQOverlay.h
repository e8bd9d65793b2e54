#pragma once
// What the account client shows above the game: the pages it presented
// (bottom to top) and its short messages (toasts and HUD messages). The model
// lives without drawing; while the director has a GL view, DQOverlayNode
// draws it in the director's overlay slot, above whatever scene runs.

#include <string>
#include <vector>

namespace marmot {
class MMNode;
}
class DQBaseVC;

struct DQOverlayMessage {
    // kProgress: a busy indicator that stays until hidden, over a backdrop.
    enum Kind { kToast, kSuccess, kError, kProgress };
    int id = 0;
    Kind kind = kToast;
    std::string text;
    float seconds = 0;  // how long it stays (0: until hidden)
    float backdropAlpha = 0;  // black over the screen behind a progress box
};

class DQOverlay {
public:
    static DQOverlay& shared();
    // Drops every page and message and takes the drawn root out of the director.
    static void reset();

    // Retains the page and runs its appearance (loading it the first time).
    void present(DQBaseVC* page);
    // Takes the page, and every page above it, off; releases them.
    void dismiss(DQBaseVC* page);
    const std::vector<DQBaseVC*>& pages() const { return m_pages; }
    DQBaseVC* topPage() const { return m_pages.empty() ? nullptr : m_pages.back(); }
    bool isPresented(const DQBaseVC* page) const;

    // A message that removes itself after `seconds` (never when 0); returns its id.
    int showMessage(DQOverlayMessage::Kind kind, const std::string& text, float seconds);
    // A busy indicator over a black backdrop of the given alpha, until hidden.
    int showProgress(float backdropAlpha);
    void hideMessage(int id) { removeMessage(id); }
    // Windows were shown: the drawn root is installed when there is a GL view.
    void windowsChanged() { ensureRoot(); }
    const std::vector<DQOverlayMessage>& messages() const { return m_messages; }

    // The drawn root while one is installed; null without a GL view.
    marmot::MMNode* root() const { return m_root; }

    ~DQOverlay();

private:
    DQOverlay() = default;
    void removeMessage(int id);
    void ensureRoot();

    std::vector<DQBaseVC*> m_pages;
    std::vector<DQOverlayMessage> m_messages;
    int m_nextMessageId = 1;
    marmot::MMNode* m_root = nullptr;
};
