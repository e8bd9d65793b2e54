// The drawn sign-in view: a white panel 300 points wide whose sections follow
// the view's layout heights, with its fields, buttons, progress indicator and
// the stored-accounts drop-down.

#include <cmath>

#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DQLogin/AccountTableView.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQControlNodes.h"
#include "publisher-account/DaloroUI/DQProgressDP.h"

using namespace marmot;

namespace {

const float kWidth = 300;
const float kProgressPadding = 20;
// Room for the indicator's title, which hangs below its ring.
const float kProgressTitleRoom = 30;
const mmColor3B kTextColor = {51, 51, 51};
const mmColor4F kOrange = {1.0f, 0.52f, 0.1f, 1};
const mmColor4F kBorderGrey = {0.83f, 0.83f, 0.83f, 1};
const mmColor4F kClear = {0, 0, 0, 0};

void triangle(MMDrawNode* draw, const MMPoint& a, const MMPoint& b, const MMPoint& c, const mmColor4F& colour)
{
    MMPoint points[3] = {a, b, c};
    draw->drawPolygon(points, 3, colour, 0, kClear);
}

// The drop-down arrow: down while the list is closed, up while it is open.
void arrowIcon(MMDrawNode* draw, const MMSize& size, const DQButton& model)
{
    const float cx = size.width / 2;
    const float cy = size.height / 2;
    const float w = DQViewNode::pt(7);
    const float h = DQViewNode::pt(5);
    const mmColor4F grey = mmc4f(0.55f, 0.55f, 0.55f, 1);
    if (model.isSelected()) {
        triangle(draw, MMPoint(cx - w, cy - h / 2), MMPoint(cx + w, cy - h / 2), MMPoint(cx, cy + h / 2), grey);
    } else {
        triangle(draw, MMPoint(cx - w, cy + h / 2), MMPoint(cx, cy - h / 2), MMPoint(cx + w, cy + h / 2), grey);
    }
}

// The eye: open (filled pupil) while the password shows, struck through while hidden.
void eyeIcon(MMDrawNode* draw, const MMSize& size, const DQButton& model)
{
    const float cx = size.width / 2;
    const float cy = size.height / 2;
    const float rx = DQViewNode::pt(9);
    const float ry = DQViewNode::pt(5.5f);
    const mmColor4F grey = mmc4f(0.55f, 0.55f, 0.55f, 1);
    MMPoint outline[24];
    for (int k = 0; k < 24; k++) {
        const float a = 6.2831853f * k / 24;
        outline[k] = MMPoint(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    draw->drawPolygon(outline, 24, mmc4f(1, 1, 1, 1), DQViewNode::pt(0.8f), grey);
    MMPoint pupil[12];
    const float r = DQViewNode::pt(2.6f);
    for (int k = 0; k < 12; k++) {
        const float a = 6.2831853f * k / 12;
        pupil[k] = MMPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    draw->drawPolygon(pupil, 12, grey, 0, kClear);
    if (!model.isSelected()) {
        const float t = DQViewNode::pt(0.9f);
        MMPoint slash[4] = {MMPoint(cx - rx, cy - ry - t), MMPoint(cx - rx + t, cy - ry - 2 * t),
                            MMPoint(cx + rx + t, cy + ry), MMPoint(cx + rx, cy + ry + t)};
        draw->drawPolygon(slash, 4, grey, 0, kClear);
    }
}

// The stored-accounts drop-down: rows of user names, unfolding from its top.
class AccountListNode : public DQBoxNode {
public:
    static AccountListNode* create(AccountTableView* list)
    {
        auto* node = new AccountListNode(list);
        return DQAutoreleased(node, node->build());
    }

    ~AccountListNode() override { m_list->release(); }

    void onEnter() override
    {
        DQBoxNode::onEnter();
        scheduleUpdate();
    }

    void update(float dt) override
    {
        m_age += dt;
        setScaleY(std::min(1.0f, m_age / AccountTableView::kUnfoldSeconds));
        setScaleX(std::min(1.0f, m_age / AccountTableView::kUnfoldSeconds));
    }

private:
    explicit AccountListNode(AccountTableView* list) : m_list(list) { m_list->retain(); }

    bool build()
    {
        const MMRect& frame = m_list->frame();
        if (!initBox(MMSize(pt(frame.size.width), pt(frame.size.height)), m_list->backgroundColor())) return false;
        setClipsToBounds(true);
        // Unfolds from the middle of its top edge.
        setAnchorPoint(MMPoint(0.5f, 1));
        setScale(0);
        const float rowHeight = m_list->rowHeight();
        for (int row = 0; row < m_list->numberOfRowsInSection(); row++) {
            DQViewNode* cell = DQViewNode::create();
            placeFrame(cell, frame.size.height, 0, rowHeight * row, frame.size.width, rowHeight);
            MMLabelTTF* label = makeLabel(m_list->textForRow(row), 16, kTextColor);
            if (!label) return false;
            label->setAnchorPoint(MMPoint(0, 0.5f));
            label->setPosition(MMPoint(pt(15), pt(rowHeight / 2)));
            cell->addChild(label);
            content()->addChild(cell);
            addTapTarget(cell, [this, row] { m_list->selectRow(row); });
        }
        return true;
    }

    AccountTableView* m_list;
    float m_age = 0;
};

class LoginViewNode : public DQBoxNode {
public:
    static LoginViewNode* create(DQLoginView* view)
    {
        auto* node = new LoginViewNode(view);
        return DQAutoreleased(node, node->build());
    }

    ~LoginViewNode() override { m_view->release(); }

    void sync() override
    {
        const DQLoginView::Layout& l = m_view->layout();
        const bool progress = l.progressH > 0;
        const float height = l.loginViewH + l.registerH + l.progressH + l.welcomeTitleH + l.changeBtnH +
                             (progress ? 2 * kProgressPadding + kProgressTitleRoom : 0);
        if (height != m_height) {
            m_height = height;
            layOut();
        }
        m_signIn->setVisible(l.loginViewH > 0);
        m_progress->setVisible(progress);
        m_change->setVisible(l.changeBtnH > 0);
        if (m_view->signInBoxesStyled() != m_boxesStyled) {
            m_boxesStyled = m_view->signInBoxesStyled();
            for (DQBoxNode* box : {m_nameBox, m_pwdBox}) {
                box->setLayerCornerRadius(pt(5));
                box->setLayerBorderWidth(pt(1), kBorderGrey);
            }
        }
        if (m_view->tishiTitle() != m_shownWelcome) {
            m_shownWelcome = m_view->tishiTitle();
            m_welcome->setString(m_shownWelcome.c_str());
        }
        if (m_view->dp() != m_shownDp) {
            if (m_dpNode) m_dpNode->removeFromParentAndCleanup(true);
            m_shownDp = m_view->dp();
            m_dpNode = m_shownDp ? m_shownDp->createView() : nullptr;
            if (m_dpNode) {
                m_dpNode->setPosition(MMPoint((getContentSize().width - m_dpNode->getContentSize().width) / 2,
                                              m_progressTop - pt(l.welcomeTitleH + l.progressH)));
                m_progress->addChild(m_dpNode);
            }
        }
        if (m_view->tableView() != m_shownList) {
            if (m_listNode) m_listNode->removeFromParentAndCleanup(true);
            m_shownList = m_view->tableView();
            m_listNode = m_shownList ? AccountListNode::create(m_shownList) : nullptr;
            if (m_listNode) {
                const MMRect& frame = m_shownList->frame();
                m_listNode->setPosition(MMPoint(pt(frame.origin.x + frame.size.width / 2), pt(m_height - frame.origin.y)));
                addChild(m_listNode, 10);
            }
        }
        if (m_view->isSlidingAway() && !m_sliding) {
            m_sliding = true;
            m_slideFrom = getPositionY();
            m_slideAge = 0;
            scheduleUpdate();
        }
    }

    void update(float dt) override
    {
        if (!m_sliding) return;
        m_slideAge += dt;
        // A damped spring settling on 500 points down.
        const float t = std::min(1.0f, m_slideAge / DQLoginView::kSlideSeconds);
        const float eased = 1 - std::exp(-6 * t) * std::cos(7 * t);
        setPositionY(m_slideFrom - pt(DQLoginView::kSlideDistance) * std::min(eased, 1.05f));
    }

    bool tapAt(const MMPoint& worldPoint) override
    {
        if (DQBoxNode::tapAt(worldPoint)) return true;
        // A tap on the panel that no control takes ends editing there.
        const MMPoint local = convertToNodeSpace(worldPoint);
        if (local.x < 0 || local.y < 0 || local.x > getContentSize().width || local.y > getContentSize().height)
            return false;
        m_view->touchesBegan();
        return true;
    }

private:
    explicit LoginViewNode(DQLoginView* view) : m_view(view) { m_view->retain(); }

    bool build()
    {
        if (!initBox(MMSize(pt(kWidth), pt(310)), mmc4f(1, 1, 1, 1))) return false;
        m_signIn = DQViewNode::create();
        m_progress = DQViewNode::create();
        m_title = makeLabel("账号登录", 20, kTextColor, true);
        m_nameBox = DQBoxNode::create(MMSize(pt(264), pt(44)), mmc4f(1, 1, 1, 1));
        m_pwdBox = DQBoxNode::create(MMSize(pt(264), pt(44)), mmc4f(1, 1, 1, 1));
        m_nameField = DQTextFieldNode::create(&m_view->loginName(), 200, 40, 16);
        m_pwdField = DQTextFieldNode::create(&m_view->loginPwd(), 200, 40, 16);
        DQButtonNode::Style plain;
        plain.icon = arrowIcon;
        m_arrow = DQButtonNode::create(&m_view->accuntChange(), 44, 44, plain, [this] { m_view->btnUpOrDown(); });
        plain.icon = eyeIcon;
        m_eye = DQButtonNode::create(&m_view->showOrHiddenBtn(), 44, 44, plain, [this] { m_view->btnShowOrHidden(); });
        DQButtonNode::Style filled;
        filled.fill = kOrange;
        filled.cornerPoints = 5;
        filled.fontPoints = 18;
        m_confirmModel.setTitle("登 录");
        m_confirm = DQButtonNode::create(&m_confirmModel, 264, 44, filled, [this] { m_view->gotoLoginAndQuickRegister(); });
        m_welcome = makeLabel("", 16, kTextColor);
        DQButtonNode::Style outlined;
        outlined.titleColor = mmc3(255, 133, 26);
        outlined.fontPoints = 15;
        m_changeModel.setTitle("切换账号");
        m_change = DQButtonNode::create(&m_changeModel, 120, 32, outlined, [this] { m_view->changeBtn(); });
        if (!m_signIn || !m_progress || !m_title || !m_nameBox || !m_pwdBox || !m_nameField || !m_pwdField ||
            !m_arrow || !m_eye || !m_confirm || !m_welcome || !m_change) {
            return false;
        }
        m_change->setLayerCornerRadius(pt(5));
        m_change->setLayerBorderWidth(pt(1), kOrange);
        addChild(m_signIn);
        addChild(m_progress);
        m_signIn->addChild(m_title);
        for (DQViewNode* part : std::initializer_list<DQViewNode*>{m_nameBox, m_pwdBox, m_nameField, m_pwdField,
                                                                    m_arrow, m_eye, m_confirm}) {
            m_signIn->addChild(part);
        }
        m_progress->addChild(m_welcome);
        m_progress->addChild(m_change);
        sync();
        return true;
    }

    void layOut()
    {
        const float h = m_height;
        setContentSize(MMSize(pt(kWidth), pt(h)));
        const DQLoginView::Layout& l = m_view->layout();
        // The sign-in section fills the top 310 points.
        m_title->setPosition(MMPoint(pt(kWidth / 2), pt(h - 32)));
        placeBox(m_nameBox, 18, 62);
        placeBox(m_pwdBox, 18, 122);
        placeField(m_nameField, 28, 64);
        placeField(m_pwdField, 28, 124);
        placeFrame(m_arrow, h, 238, 62, 44, 44);
        placeFrame(m_eye, h, 238, 122, 44, 44);
        placeFrame(m_confirm, h, 18, 196, 264, 44);
        // Progress section: the welcome line, the indicator with its title, the switch button.
        m_progressTop = pt(h - kProgressPadding);
        m_welcome->setPosition(MMPoint(pt(kWidth / 2), m_progressTop - pt(l.welcomeTitleH / 2)));
        placeFrame(m_change, h, (kWidth - 120) / 2,
                   kProgressPadding + l.welcomeTitleH + l.progressH + kProgressTitleRoom + 4, 120, 32);
        if (m_dpNode) m_dpNode->setPositionY(m_progressTop - pt(l.welcomeTitleH + l.progressH));
    }

    void placeBox(DQBoxNode* box, float x, float y)
    {
        box->setAnchorPoint(MMPoint(0, 0));
        box->setPosition(MMPoint(pt(x), pt(m_height - y - 44)));
    }

    void placeField(DQTextFieldNode* field, float x, float y)
    {
        field->setAnchorPoint(MMPoint(0, 0));
        field->setPosition(MMPoint(pt(x), pt(m_height - y - 40)));
    }

    DQLoginView* m_view;
    float m_height = -1;
    DQViewNode* m_signIn = nullptr;
    DQViewNode* m_progress = nullptr;
    MMLabelTTF* m_title = nullptr;
    DQBoxNode* m_nameBox = nullptr;
    DQBoxNode* m_pwdBox = nullptr;
    DQTextFieldNode* m_nameField = nullptr;
    DQTextFieldNode* m_pwdField = nullptr;
    DQButtonNode* m_arrow = nullptr;
    DQButtonNode* m_eye = nullptr;
    DQButton m_confirmModel;
    DQButtonNode* m_confirm = nullptr;
    MMLabelTTF* m_welcome = nullptr;
    DQButton m_changeModel;
    DQButtonNode* m_change = nullptr;
    bool m_boxesStyled = false;
    std::string m_shownWelcome;
    float m_progressTop = 0;
    DQProgressDP* m_shownDp = nullptr;
    DQViewNode* m_dpNode = nullptr;
    AccountTableView* m_shownList = nullptr;
    DQViewNode* m_listNode = nullptr;
    bool m_sliding = false;
    float m_slideFrom = 0;
    float m_slideAge = 0;
};

} // namespace

DQViewNode* DQLoginView::createView()
{
    return LoginViewNode::create(this);
}
