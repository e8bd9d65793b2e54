#include "publisher-account/DaloroUI/DQCountDownButton.h"

#include "publisher-account/Tool/DQDelayedCall.h"

DQCountDownButton::~DQCountDownButton()
{
    DQDelayedCall::cancelAll(this);
}

void DQCountDownButton::start(int seconds, TitleForSecond titleForSecond, const std::string& finalTitle)
{
    DQDelayedCall::cancelAll(this);
    m_titleForSecond = std::move(titleForSecond);
    m_finalTitle = finalTitle;
    m_left = seconds;
    m_counting = seconds > 0;
    if (!m_counting) {
        stop();
        return;
    }
    setEnabled(false);
    if (m_titleForSecond) setTitle(m_titleForSecond(m_left));
    DQDelayedCall::after(this, 1, [this] { tick(); });
}

void DQCountDownButton::tick()
{
    m_left--;
    if (m_left <= 0) {
        stop();
        return;
    }
    if (m_titleForSecond) setTitle(m_titleForSecond(m_left));
    DQDelayedCall::after(this, 1, [this] { tick(); });
}

void DQCountDownButton::stop()
{
    DQDelayedCall::cancelAll(this);
    m_counting = false;
    m_left = 0;
    setEnabled(true);
    setTitle(m_finalTitle);
}
