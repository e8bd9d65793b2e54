/*
 * Drives a once-a-second title from frame time: start disables the button and schedules tick, tick
 * sums the frames and retitles on each change of second, and stop cancels, re-enables and sets the
 * final title.
 */
#include "publisher-account/DaloroUI/DQCountDownButton.h"

#include <cmath>

#include "publisher-account/Tool/DQDelayedCall.h"

DQCountDownButton::~DQCountDownButton()
{
    // The frame callback captures this, so it must not outlive the button.
    DQDelayedCall::cancelAll(this);
}

void DQCountDownButton::start(int seconds, TitleForSecond titleForSecond, const std::string& finalTitle)
{
    DQDelayedCall::cancelAll(this);
    m_titleForSecond = std::move(titleForSecond);
    m_finalTitle = finalTitle;
    m_seconds = seconds;
    m_left = seconds;
    m_elapsed = 0;
    m_counting = seconds > 0;
    if (!m_counting) {
        stop();
        return;
    }
    setEnabled(false);
    if (m_titleForSecond) setTitle(m_titleForSecond(m_left));
    // Counted from the frames' own time, so the seconds do not drift.
    DQDelayedCall::everyFrame(this, [this](float dt) {
        tick(dt);
        return m_counting;
    });
}

void DQCountDownButton::tick(float dt)
{
    m_elapsed += dt;
    // The small addition keeps a sum of frames just short of a whole second from missing it: of 60
    // seconds, 0.99995 elapsed gives floor(1.00005) = 1 and 59 left.
    const int left = m_seconds - static_cast<int>(std::floor(m_elapsed + 1e-4));
    if (left == m_left) return;
    m_left = left;
    if (m_left <= 0) {
        stop();
        return;
    }
    if (m_titleForSecond) setTitle(m_titleForSecond(m_left));
}

void DQCountDownButton::stop()
{
    DQDelayedCall::cancelAll(this);
    m_counting = false;
    m_left = 0;
    setEnabled(true);
    setTitle(m_finalTitle);
}
