/*
 * Counts starts, stops and done queries, keeps the time given to each update, and can write
 * starts, updates and stops as text into a log owned by the caller. Probes sharing one log show
 * the order of calls between actions, told apart by name.
 */
#pragma once
// Interval action that records what is done to it, for the action tests.
#include "marmot/actions/MMActionInterval.h"

#include <string>
#include <vector>

namespace marmot {
namespace test {

class ActionProbe : public MMActionInterval {
public:
    // Only the pointer to the log is kept, so the log must outlive every call on the probe, its
    // copies and its reverses.
    static ActionProbe* create(float d, std::vector<std::string>* log = nullptr, const char* name = "p")
    {
        ActionProbe* p = new ActionProbe();
        p->initWithDuration(d);
        p->m_log = log;
        p->m_name = name;
        p->autorelease();
        return p;
    }
    void startWithTarget(MMNode* target) override
    {
        ++starts;
        record("start");
        MMActionInterval::startWithTarget(target);
    }
    void update(float t) override
    {
        updates.push_back(t);
        // Five characters keep three decimals: 0.25 becomes "0.250000" and is logged as "update
        // 0.250".
        record("update " + std::to_string(t).substr(0, 5));
    }
    void stop() override
    {
        ++stops;
        record("stop");
        MMActionInterval::stop();
    }
    bool isDone() override
    {
        ++doneAsked;
        return MMActionInterval::isDone();
    }
    MMObject* copyWithZone(MMZone* pZone) override
    {
        ActionProbe* copy = actionCopyObject<ActionProbe>(pZone);
        MMZone zone(copy);
        MMActionInterval::copyWithZone(&zone);
        // The log and name carry over, but the counters and update times do not.
        copy->m_log = m_log;
        copy->m_name = m_name;
        return copy;
    }
    MMFiniteTimeAction* reverse() override { return create(m_fDuration, m_log, (m_name + "'").c_str()); }

    int starts = 0;
    int stops = 0;
    int doneAsked = 0;
    std::vector<float> updates;

private:
    void record(const std::string& what)
    {
        if (m_log)
            m_log->push_back(m_name + " " + what);
    }
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

} // namespace test
} // namespace marmot
