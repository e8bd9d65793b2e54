#pragma once
// The floating helper: a button that floats over the game after a sign-in
// and the four-sector menu that opens around it (a disc of radius 90 points:
// gifts, user centre, customer service, log-out). It lives in the game's
// window from loadToView until the application ends, hidden and shown by the
// other parts but never removed.

#include <functional>
#include <string>

#include "publisher-account/DaloroUI/DQHelperButton.h"
#include "publisher-account/DaloroUI/DQView.h"

class DQHelper : public DQView {
public:
    static constexpr float kClosedSide = 60;
    static constexpr float kOpenSide = 180;
    static constexpr float kRadius = 90;
    static constexpr float kMenuSeconds = 0.1f;
    // Where it first docks on the right edge, in points below the top, as the
    // publisher places it. There its ring lies over the right ends of what
    // the game shows along that edge (the home screen's top-up button, the
    // sign-in's toast, the border of every popup's frame); their words stay
    // readable and their buttons' middles free, and the player drags it away.
    static constexpr float kStartY = 100;
    // NEXTVC: the sectors, and none.
    enum Entry { kCustomerService = 0, kGifts = 1, kUserCenter = 2, kLogOut = 3, kNoEntry = 4 };

    // Makes the helper, docks it on the right edge kStartY points below the
    // top and adds it to `parent` (autoreleased; the parent holds it).
    static DQHelper* loadToView(DQView* parent);
    ~DQHelper() override;
    const char* className() const override { return "DQHelper"; }

    DQHelperButton& HelpButton() { return m_button; }
    // The button's frame in the helper (the central 60 x 60 square).
    marmot::MMRect buttonFrame() const;
    // The menu disc.
    DQView* BACKGROUD() const { return m_disc; }
    const std::string& discImage() const { return m_discImage; }

    int STATU() const { return m_STATU; }
    // Mirrors the button: opens the menu entering 2, closes it leaving 2.
    void setSTATU(int statu);
    int NEXTVC() const { return m_NEXTVC; }
    void setNEXTVC(int entry);
    bool isSuccess() const { return m_isSuccess; }
    void setIsSuccess(bool success);

    // The log-out action (the login controller sets it).
    void setCancelBlock(std::function<void(DQHelper*)> block) { m_cancelBlock = std::move(block); }
    bool hasCancelBlock() const { return static_cast<bool>(m_cancelBlock); }

    void showView();
    void hiddenView();
    // Whether `point` (in the helper) lies in the sector of `entry`.
    bool sectorContains(int entry, const marmot::MMPoint& point) const;

    // Touches on the open disc (not on the button), in the helper's space.
    void touchesBegan(const marmot::MMPoint& point);
    void touchesMoved(const marmot::MMPoint& point);
    // The tap on the disc: opens the chosen entry.
    void GOTOUSERVC();

    // Follows a turn of the screen (the centre maps to the new proportions).
    void layoutSubviews();

    DQViewNode* createView() override;

private:
    DQHelper();
    void hiddenendanimation();

    DQHelperButton m_button;
    DQView* m_disc = nullptr;  // a subview
    std::string m_discImage;
    int m_STATU = 0;
    int m_NEXTVC = kNoEntry;
    bool m_isSuccess = false;
    // Whether the current touch on the disc began inside a sector.
    bool m_touchInSector = false;
    std::function<void(DQHelper*)> m_cancelBlock;
};
