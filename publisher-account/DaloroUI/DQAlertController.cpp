/*
 * Holds the contents of a dialog and runs the chosen action. Callers add fields and actions first,
 * then present the page; a tap arrives at tapAction by the action's position in the order added.
 */
#include "publisher-account/DaloroUI/DQAlertController.h"

DQAlertController* DQAlertController::create(const std::string& title, const std::string& message)
{
    auto* alert = new DQAlertController(title, message);
    alert->autorelease();
    return alert;
}

DQAlertController::DQAlertController(std::string title, std::string message)
    : m_title(std::move(title)), m_message(std::move(message))
{
}

void DQAlertController::addTextField(const std::string& placeholder)
{
    // Each field is allocated on its own, so the pointer given to the base class stays good when
    // m_fields grows.
    m_fields.emplace_back(new DQTextField());
    m_fields.back()->setPlaceholder(placeholder);
    m_fields.back()->setDelegate(this);
    DQBaseVC::addTextField(m_fields.back().get());
}

void DQAlertController::addAction(const std::string& title, ActionStyle style, std::function<void()> handler)
{
    Action action;
    action.title = title;
    action.style = style;
    action.handler = std::move(handler);
    m_actions.push_back(std::move(action));
}

void DQAlertController::setActionTitleColor(size_t index, const marmot::mmColor4F& color)
{
    // Colours apply to actions already added; an index past the end is ignored.
    if (index >= m_actions.size()) return;
    m_actions[index].hasTitleColor = true;
    m_actions[index].titleColor = color;
}

// The pointers still belong to the alert and are valid only while it lives.
std::vector<DQTextField*> DQAlertController::textFields() const
{
    std::vector<DQTextField*> fields;
    for (const auto& field : m_fields) fields.push_back(field.get());
    return fields;
}

void DQAlertController::tapAction(size_t index)
{
    if (index >= m_actions.size()) return;
    // Kept alive through the handler, which may read the fields.
    retain();
    std::function<void()> handler = m_actions[index].handler;
    // Closed before the handler runs, so the handler can present another page.
    dismissViewControllerAnimated(true);
    if (handler) handler();
    release();
}
