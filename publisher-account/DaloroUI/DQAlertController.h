#pragma once
// An alert-style page: a title, an optional message, text fields and actions
// in order. Any action closes the alert, then runs its handler.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "publisher-account/DaloroUI/DQBaseVC.h"

class DQAlertController : public DQBaseVC {
public:
    enum ActionStyle { kDefault, kCancel, kDestructive };
    struct Action {
        std::string title;
        ActionStyle style = kDefault;
        std::function<void()> handler;
    };

    // Autoreleased.
    static DQAlertController* create(const std::string& title, const std::string& message);

    void addTextField(const std::string& placeholder);
    void addAction(const std::string& title, ActionStyle style, std::function<void()> handler);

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
    std::vector<std::unique_ptr<DQTextField>> m_fields;
};
