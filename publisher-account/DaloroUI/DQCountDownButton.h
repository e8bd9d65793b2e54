#pragma once
// A button that counts seconds down: disabled while counting, its title made
// from the seconds left each second, and a final title when the count ends or
// is stopped.

#include <functional>
#include <string>

#include "publisher-account/DaloroUI/DQButton.h"

class DQCountDownButton : public DQButton {
public:
    using TitleForSecond = std::function<std::string(int secondsLeft)>;

    ~DQCountDownButton();

    // Counts `seconds` down on the main scheduler.
    void start(int seconds, TitleForSecond titleForSecond, const std::string& finalTitle);
    // Ends a running count at once: enabled again, the final title.
    void stop();
    bool isCounting() const { return m_counting; }
    int secondsLeft() const { return m_left; }

private:
    void tick(float dt);

    bool m_counting = false;
    int m_seconds = 0;
    int m_left = 0;
    float m_elapsed = 0;
    TitleForSecond m_titleForSecond;
    std::string m_finalTitle;
};
