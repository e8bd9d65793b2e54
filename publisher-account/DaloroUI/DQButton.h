#pragma once
// A button of the account client's pages as the page's logic sees it. The
// drawn page shows its title and states and sends taps to the page's action.

#include <string>

class DQButton {
public:
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    std::string m_title;
    bool m_selected = false;
    bool m_hidden = false;
    bool m_enabled = true;
};
