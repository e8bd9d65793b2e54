#pragma once
// An alert-style page: a title, an optional message, text fields and actions
// in order. Any action closes the alert, then runs its handler.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "marmot/MMTypes.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"

class DQAlertController : public DQBaseVC {
public:
    enum ActionStyle { kDefault, kCancel, kDestructive };
    struct Action {
        std::string title;
        ActionStyle style = kDefault;
        std::function<void()> handler;
        bool hasTitleColor = false;
        marmot::mmColor4F titleColor{0, 0, 0, 1};
    };
    // A styled text: font size in points (0: the alert's own) and colour.
    struct TextStyle {
        float fontPoints = 0;
        marmot::mmColor4F color{0, 0, 0, 1};
    };

    // Autoreleased.
    static DQAlertController* create(const std::string& title, const std::string& message);

    void addTextField(const std::string& placeholder);
    void addAction(const std::string& title, ActionStyle style, std::function<void()> handler);
    void setTitleStyle(float fontPoints, const marmot::mmColor4F& color) { m_titleStyle = {fontPoints, color}; }
    void setMessageStyle(float fontPoints, const marmot::mmColor4F& color) { m_messageStyle = {fontPoints, color}; }
    void setActionTitleColor(size_t index, const marmot::mmColor4F& color);
    const TextStyle& titleStyle() const { return m_titleStyle; }
    const TextStyle& messageStyle() const { return m_messageStyle; }

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    const std::vector<Action>& actions() const { return m_actions; }
    std::vector<DQTextField*> textFields() const;

    // The player chose action `index`.
    void tapAction(size_t index);

    DQViewNode* createView() override;

private:
    DQAlertController(std::string title, std::string message);

    std::string m_title;
    std::string m_message;
    std::vector<Action> m_actions;
    TextStyle m_titleStyle;
    TextStyle m_messageStyle;
    std::vector<std::unique_ptr<DQTextField>> m_fields;
};
