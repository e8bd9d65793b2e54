/*
 * Runs the helper's menu: how the disc opens and closes, which sector a finger picks, and what the
 * pick leads to. A state change in m_button reaches setSTATU through the observer that loadToView
 * installs, and that grows or shrinks m_disc and the view around one centre. A touch goes through
 * touchesBegan, touchesMoved and then GOTOUSERVC, which share m_NEXTVC and m_touchInSector. The
 * lit sector is known only by the image name in m_discImage. Closing ends in a delayed call owned
 * by this object, so reopening and destruction cancel it.
 */
#include "publisher-account/DaloroUI/DQHelper.h"

#include <cmath>

#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DaloroUI/UserHtmlVC.h"
#include "publisher-account/Tool/DQDelayedCall.h"
#include "publisher-account/Tool/URLEncode.h"

using marmot::MMPoint;
using marmot::MMRect;
using marmot::MMSize;

namespace {

const float kPi = 3.14159265358979f;

// Angles of each entry's sector, clockwise from the positive x axis with y
// pointing down: the slice of the disc it owns.
struct Sector {
    float from;
    float to;
};

// With y down, negative angles point up, so gifts is the top quarter. Customer service, the
// default, runs past pi to 5 * pi / 4 to stay one unbroken range across atan2's jump at the left.
Sector sectorOf(int entry)
{
    switch (entry) {
    case DQHelper::kGifts: return {-3 * kPi / 4, -kPi / 4};
    case DQHelper::kUserCenter: return {-kPi / 4, kPi / 4};
    case DQHelper::kLogOut: return {kPi / 4, 3 * kPi / 4};
    default: return {3 * kPi / 4, 5 * kPi / 4};
    }
}

// The order in which touches test the sectors: a boundary belongs to the first.
const int kSectorOrder[] = {DQHelper::kGifts, DQHelper::kUserCenter, DQHelper::kLogOut, DQHelper::kCustomerService};

bool inside(const MMRect& rect, const MMPoint& p)
{
    return p.x >= rect.origin.x && p.y >= rect.origin.y && p.x <= rect.origin.x + rect.size.width &&
           p.y <= rect.origin.y + rect.size.height;
}

} // namespace

DQHelper::DQHelper() : DQView(MMRect(0, 0, kOpenSide, kOpenSide))
{
    m_disc = DQView::create(MMRect(0, 0, kOpenSide, kOpenSide));
    addSubview(m_disc);
    m_discImage = URLEncode::getImagePath("Help_NOchoose");
    m_button.setHelper(this);
}

DQHelper::~DQHelper()
{
    DQDelayedCall::cancelAll(this);
    m_button.setStatuObserver(nullptr);
    m_button.setHelper(nullptr);
}

DQHelper* DQHelper::loadToView(DQView* parent)
{
    auto* helper = new DQHelper();
    helper->autorelease();
    helper->m_button.setSTATU(DQHelperButton::kDocked);
    helper->hiddenView();
    helper->m_disc->setAlpha(0);
    const MMSize screen = DQWindow::mainScreenSize();
    helper->setCenter(MMPoint(screen.width, kStartY));
    if (parent) parent->addSubview(helper);
    // Installed only once the helper is placed, so the docking above tells no observer.
    helper->m_button.setStatuObserver([helper](int statu) { helper->setSTATU(statu); });
    helper->m_NEXTVC = kNoEntry;
    helper->setSTATU(helper->m_button.STATU());
    DQOverlay::shared().windowsChanged();
    return helper;
}

MMRect DQHelper::buttonFrame() const
{
    const MMSize size = frame().size;
    return MMRect(size.width / 2 - kClosedSide / 2, size.height / 2 - kClosedSide / 2, kClosedSide, kClosedSide);
}

void DQHelper::setSTATU(int statu)
{
    // A drag holds the state still: while the button is moving its changes are ignored, which is
    // why endDo clears the moving flag before it sets a state.
    if (statu == m_STATU || m_button.IsMoving()) return;
    if (m_STATU == DQHelperButton::kMenuOpen) hiddenView();
    if (statu == DQHelperButton::kMenuOpen) showView();
    m_STATU = statu;
}

void DQHelper::setNEXTVC(int entry)
{
    m_NEXTVC = entry;
    switch (entry) {
    case kCustomerService: m_discImage = URLEncode::getImagePath("Help_Blue"); break;
    case kGifts: m_discImage = URLEncode::getImagePath("Help_Red"); break;
    case kUserCenter: m_discImage = URLEncode::getImagePath("Help_Green"); break;
    case kLogOut: m_discImage = URLEncode::getImagePath("Help_Yellow"); break;
    default: break;
    }
}

void DQHelper::setIsSuccess(bool success)
{
    m_isSuccess = success;
    if (!success) m_discImage = URLEncode::getImagePath("Help_NOchoose");
}

void DQHelper::showView()
{
    // A closing that has not finished must not shrink the reopened menu.
    DQDelayedCall::cancelAll(this);
    setSizeAroundCenter(MMSize(kOpenSide, kOpenSide));
    DQViewAnimation grow;
    grow.seconds = kMenuSeconds;
    grow.delay = kMenuSeconds;
    m_disc->setFrame(MMRect(0, 0, kOpenSide, kOpenSide), grow);
    m_disc->setAlpha(1, grow);
}

void DQHelper::hiddenView()
{
    DQViewAnimation shrink;
    shrink.seconds = kMenuSeconds;
    // Taken while the view still has its old size: at 180 points the button's square is 60 to 120,
    // so the disc shrinks to (90, 90). The view itself shrinks only in the delayed call, once the
    // animation's time is over.
    const MMRect button = buttonFrame();
    m_disc->setFrame(MMRect(button.origin.x + button.size.width / 2, button.origin.y + button.size.height / 2, 0, 0),
                     shrink);
    m_disc->setAlpha(0, shrink);
    DQDelayedCall::cancelAll(this);
    DQDelayedCall::after(this, kMenuSeconds, [this] { hiddenendanimation(); });
}

void DQHelper::hiddenendanimation()
{
    setSizeAroundCenter(MMSize(kClosedSide, kClosedSide));
}

bool DQHelper::sectorContains(int entry, const MMPoint& point) const
{
    const MMRect& disc = m_disc->frame();
    const float dx = point.x - (disc.origin.x + disc.size.width / 2);
    const float dy = point.y - (disc.origin.y + disc.size.height / 2);
    if (dx * dx + dy * dy > kRadius * kRadius) return false;
    // The exact centre has no angle, so it counts as part of every sector.
    if (dx == 0 && dy == 0) return true;
    const Sector sector = sectorOf(entry);
    float angle = std::atan2(dy, dx);
    // atan2 ends at pi, while the left sector goes on beyond it: a point at -0.9 pi becomes 1.1 pi
    // and falls inside 0.75 to 1.25 pi. For the other sectors the added turn lands past their
    // upper end.
    if (angle < sector.from - 1e-6f) angle += 2 * kPi;
    return angle >= sector.from - 1e-6f && angle <= sector.to + 1e-6f;
}

void DQHelper::touchesBegan(const MMPoint& point)
{
    m_touchInSector = false;
    if (m_STATU != DQHelperButton::kMenuOpen) {
        setIsSuccess(false);
        return;
    }
    setIsSuccess(true);
    for (int entry : kSectorOrder) {
        if (sectorContains(entry, point)) {
            setNEXTVC(entry);
            m_touchInSector = true;
            return;
        }
    }
}

void DQHelper::touchesMoved(const MMPoint& point)
{
    if (!m_isSuccess) return;
    if (!inside(MMRect(0, 0, kOpenSide, kOpenSide), point)) {
        setIsSuccess(false);
        return;
    }
    const float edge = (kOpenSide - kClosedSide) / 2;
    if (inside(MMRect(edge, edge, kClosedSide, kClosedSide), point)) {
        setIsSuccess(false);
        return;
    }
    // Only the entry chosen at touch down can end the choice here. After that m_isSuccess is false
    // and later moves return at the top, so sliding back does not light the sector again.
    for (int entry : kSectorOrder) {
        if (!sectorContains(entry, point) && m_NEXTVC == entry) {
            // The finger left the chosen sector.
            setIsSuccess(false);
            return;
        }
    }
}

void DQHelper::GOTOUSERVC()
{
    // A tap on the disc's corners, outside every sector, does nothing.
    if (!m_touchInSector) return;
    m_touchInSector = false;
    // Clears the highlight but not m_NEXTVC, which the switch below still needs.
    setIsSuccess(false);
    if (DQView* helper = DQWindow::keyWindow()->firstSubviewNamed("DQHelper")) helper->setHidden(true);
    UserHtmlVC* page = UserHtmlVC::create();
    switch (m_NEXTVC) {
    case kGifts: page->setStyle(UserHtmlVC::kGifts); break;
    case kUserCenter: page->setStyle(UserHtmlVC::kUserCenter); break;
    case kCustomerService: page->setStyle(UserHtmlVC::kCustomerService); break;
    case kLogOut:
        if (m_cancelBlock) {
            // Held through the call: the block may be replaced while it runs.
            retain();
            std::function<void(DQHelper*)> block = m_cancelBlock;
            block(this);
            release();
        }
        return;
    default: break;
    }
    auto* nav = new DQBaseNav(page);
    DQOverlay::shared().present(nav);
    nav->release();
}

void DQHelper::layoutSubviews()
{
    const MMSize screen = DQWindow::mainScreenSize();
    const float w = screen.width;
    const float h = screen.height;
    const bool portrait = h > w;
    if (portrait == (m_button.screenflag() == 1)) {
        m_button.STORYVH();
        return;
    }
    const MMPoint c = center();
    // Keeps the fraction along each side when width and height swap: centre (844, 100) on 844 x
    // 390 becomes about (390, 216) on 390 x 844, still on the right edge.
    const MMPoint mapped(c.x * w / h, c.y * h / w);
    const bool dockedAtTop = m_button.STATU() == DQHelperButton::kDocked && m_button.BtnAnimations() == DQHelperButton::kTop;
    if (dockedAtTop) {
        // On a turn to portrait, a button docked at the top comes 50 points down and goes free,
        // since a portrait screen has no top docking.
        setCenter(MMPoint(mapped.x, portrait ? mapped.y + DQHelperButton::kComeOutPoints : 0));
        m_button.setSTATU(portrait ? DQHelperButton::kFree : DQHelperButton::kDocked);
    } else {
        setCenter(mapped);
    }
    // Comes last: it updates screenflag, and the test for a turn above compares with the old
    // value.
    m_button.STORYVH();
}
