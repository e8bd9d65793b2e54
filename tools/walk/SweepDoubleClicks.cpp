// The tap sweep's double clicks (SweepDoubleClicks.h).

#include "tools/walk/SweepDoubleClicks.h"

#include <cstdlib>

#include "Classes/framework/Socket.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMTime.h"
#include "tools/screencheck/ScreenCheck.h"
#include "tools/walk/SweepExceptions.h"
#include "tools/walk/Walk.h"

namespace sweep {

namespace {

// What the hero holds that a control may cost, as the results name it.
const struct {
    const char* name;
    // A pointer to member lets one loop read these fields from whichever Person is current. The
    // fields hold text, which holdings() turns into numbers.
    std::string Person::*value;
} kHoldings[] = {
    {"ingots", &Person::dollar},   {"silver", &Person::coin},         {"energy", &Person::stamina},
    {"qi", &Person::qi},           {"god energy", &Person::godStamina}, {"merit", &Person::merit},
};

// The values of kHoldings, then the items in the bag, all counted.
std::vector<long long> holdings()
{
    std::vector<long long> out;
    Person* me = PersonManager::shareManager()->getMe();
    // Without a hero every holding counts as 0, so the vector keeps its length and an index means
    // the same holding in two separate calls.
    for (const auto& holding : kHoldings) out.push_back(me ? std::atoll((me->*holding.value).c_str()) : 0);
    long long items = 0;
    marmot::MMArray* bag = me ? me->getItemList() : nullptr;
    for (unsigned int i = 0; bag != nullptr && i < bag->count(); ++i)
        if (auto* item = dynamic_cast<sClient::Item*>(bag->objectAtIndex(i))) items += std::atoll(item->count.c_str());
    out.push_back(items);
    return out;
}

const char* holdingName(size_t index)
{
    // Any index past the table reads as "items", which fits because holdings() appends the bag's
    // total last: with six entries in the table, that is index 6.
    return index < sizeof kHoldings / sizeof kHoldings[0] ? kHoldings[index].name : "items";
}

// The requests written to the game's server so far.
std::uint64_t written()
{
    return Socket::traffic().framesWritten;
}

// The engine's clock (the walk's scripted one), in microseconds.
std::int64_t scriptedNow()
{
    marmot::mm_timeval now;
    marmot::MMTime::gettimeofdayMarmot(&now, nullptr);
    // The seconds are widened before the multiplication, so the product cannot overflow a 32-bit
    // tv_sec. 2 s and 500 us give 2000500.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

}  // namespace

// Must run ahead of the first click: afterFirst() and judge() measure against the request count
// and holdings stored here. It also clears what the previous tap left.
void DoubleClick::before(const marmot::MMPoint& point)
{
    m_written = written();
    m_first = m_second = 0;
    m_tried = m_due = m_answered = false;
    m_point = point;
    m_notMade.clear();
    m_holdings = holdings();
}

bool DoubleClick::afterFirst()
{
    const std::uint64_t first = written();
    // A new connection counts from nothing again: no request of this click.
    if (first <= m_written) return false;
    m_first = first - m_written;
    // The baseline moves up so that second() does not count the first click's requests again: 10
    // before and 12 after give m_first 2 and a baseline of 12.
    m_written = first;
    m_tried = m_due = true;
    m_firstAt = m_secondAt = scriptedNow();
    return true;
}

bool DoubleClick::landsNow() const
{
    // Both sides are in microseconds: the gap is 60 * 1000 = 60000, so 59999 is still too early.
    return scriptedNow() - m_firstAt >= static_cast<std::int64_t>(kGapMillis) * 1000;
}

void DoubleClick::second(const WalkContext& walk, marmot::MMNode* control, bool answered)
{
    // Cleared ahead of the early return below, so a refused second click is no longer due either.
    m_due = false;
    m_answered = answered;
    m_secondAt = scriptedNow();
    // The null test comes first, so tapRefusal() is asked only about a control that exists. An
    // empty answer lets the click go ahead.
    m_notMade = control == nullptr ? "the control is gone" : screencheck::tapRefusal(control, m_point);
    if (!m_notMade.empty()) return;
    walk.tapAgain();
    const std::uint64_t second = written();
    // The counts are unsigned: after a restart from nothing the subtraction would wrap to a huge
    // number, so a lower count gives 0.
    m_second = second > m_written ? second - m_written : 0;
}

DoubleClick::Line DoubleClick::judge(const std::string& screen, const std::string& control) const
{
    std::string cost;
    const std::vector<long long> now = holdings();
    // Only falls are listed, and the difference carries its own minus sign: silver going from 100
    // to 80 reads "silver -20".
    for (size_t i = 0; i < now.size() && i < m_holdings.size(); ++i)
        if (now[i] < m_holdings[i])
            cost += (cost.empty() ? "" : ", ") + std::string(holdingName(i)) + " " + std::to_string(now[i] - m_holdings[i]);
    Line line;
    // The gap is cut to whole milliseconds, so 66667 us reads "66 ms after it".
    line.effect = "double click: " + std::to_string(m_first + m_second) + " requests (first click " +
                  std::to_string(m_first) + ", " +
                  (m_notMade.empty() ? "second " + std::to_string(m_second) + " " +
                                           std::to_string((m_secondAt - m_firstAt) / 1000) + " ms after it, " +
                                           (m_answered ? "after the first's answer" : "before the first's answer")
                                     : "second not made: " + m_notMade) +
                  "), " + (cost.empty() ? "costs nothing" : "cost " + cost);
    const std::string expected = expectedDouble(screen, control);
    line.verdict = "double";
    // Only a double click that cost something tells whether the control
    // asks again (a purchase the world refused tells nothing).
    if (cost.empty()) return line;
    // With a cost and a second request, only a listed control escapes being a finding. With a cost
    // and no second request, an unlisted control keeps the plain "double".
    if (m_second > 0) {
        line.verdict = expected.empty() ? "finding" : "expected";
        line.reason = expected.empty() ? "a control that costs something asked again from the second click of a "
                                         "double click"
                                       : expected;
    } else if (!expected.empty()) {
        line.verdict = "finding";
        line.reason = "listed as asking twice, which it no longer does: its entry goes (" + expected + ")";
    }
    return line;
}

}  // namespace sweep
