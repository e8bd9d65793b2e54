#pragma once
// Drawn forms of the page models: a text field bound to a DQTextField (an edit
// box that follows the model's text, secrecy and focus, and writes typed text
// back) and a button bound to a DQButton (a box with a title or an icon).

#include <functional>
#include <string>

#include "marmot/MMTypes.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"

namespace marmot {
class MMDrawNode;
class MMLabelTTF;
namespace extension {
class MMEditBox;
}
}
class DQButton;
class DQTextField;

// The publisher's orange of buttons, links and the helper, deep enough that
// a white caption on it and an orange link on white read at 4:1.
constexpr marmot::mmColor4F kDQOrange = {0.80f, 0.36f, 0.04f, 1};
constexpr marmot::mmColor3B kDQOrangeText = {204, 92, 10};
// A declining button's grey, under a white caption.
constexpr marmot::mmColor4F kDQDeclineGrey = {0.45f, 0.45f, 0.45f, 1};

class DQTextFieldNode : public DQViewNode {
public:
    // Size in points; the model must outlive the node.
    static DQTextFieldNode* create(DQTextField* field, float widthPoints, float heightPoints, float fontPoints);

    void sync() override;
    void setInteractive(bool interactive) override;
    marmot::extension::MMEditBox* editBox() const { return m_editBox; }

private:
    explicit DQTextFieldNode(DQTextField* field) : m_field(field) {}
    bool build(float widthPoints, float heightPoints, float fontPoints);

    DQTextField* m_field;
    marmot::extension::MMEditBox* m_editBox = nullptr;
    std::string m_synced;
    std::string m_placeholder;
    bool m_secure = false;
    bool m_wasEditing = false;
};

class DQButtonNode : public DQBoxNode {
public:
    struct Style {
        marmot::mmColor4F fill{0, 0, 0, 0};
        marmot::mmColor4F selectedFill{0, 0, 0, 0};
        marmot::mmColor3B titleColor{255, 255, 255};
        float fontPoints = 17;
        float cornerPoints = 0;
        // Draws an icon instead of (or beside) the title, by the model's state.
        std::function<void(marmot::MMDrawNode* draw, const marmot::MMSize& size, const DQButton& model)> icon;
    };

    // Size in points; the model must outlive the node. A tap runs `action`.
    static DQButtonNode* create(DQButton* model, float widthPoints, float heightPoints, const Style& style,
                                std::function<void()> action);

    void sync() override;
    // The page's word on whether the button shows: a button its page hides
    // stays hidden whatever its model says; the model's hidden flag only
    // hides it further.
    void setVisible(bool visible) override;

private:
    DQButtonNode(DQButton* model, Style style) : m_model(model), m_style(std::move(style)) {}
    bool build(float widthPoints, float heightPoints, std::function<void()> action);
    void refresh();

    DQButton* m_model;
    Style m_style;
    marmot::MMLabelTTF* m_title = nullptr;
    marmot::MMDrawNode* m_icon = nullptr;
    std::string m_shownTitle;
    bool m_shownSelected = false;
    bool m_shownEnabled = true;
    bool m_drawn = false;
    bool m_pageShows = true;
};
