// The drawn sign-in view: a white panel 300 points wide whose sections follow
// the view's layout heights, with its fields, buttons, progress indicator and
// the stored-accounts drop-down.

#include <algorithm>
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
// Left above the welcome line and again at the foot of the progress section, so sync adds it twice
// to the panel's height.
const float kProgressPadding = 20;
// Room for the indicator's title, which hangs below its ring.
const float kProgressTitleRoom = 30;
const mmColor3B kTextColor = {51, 51, 51};
const mmColor4F kBorderGrey = {0.83f, 0.83f, 0.83f, 1};
const mmColor4F kClear = {0, 0, 0, 0};
const mmColor4F kIconGrey = {0.55f, 0.55f, 0.55f, 1};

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
    if (model.isSelected()) {
        triangle(draw, MMPoint(cx - w, cy - h / 2), MMPoint(cx + w, cy - h / 2), MMPoint(cx, cy + h / 2), kIconGrey);
    } else {
        triangle(draw, MMPoint(cx - w, cy + h / 2), MMPoint(cx, cy - h / 2), MMPoint(cx + w, cy + h / 2), kIconGrey);
    }
}

// The eye: open (filled pupil) while the password shows, struck through while hidden.
void eyeIcon(MMDrawNode* draw, const MMSize& size, const DQButton& model)
{
    const float cx = size.width / 2;
    const float cy = size.height / 2;
    const float rx = DQViewNode::pt(9);
    const float ry = DQViewNode::pt(5.5f);
    // An ellipse of 24 corners, 15 degrees apart; k = 6 gives its top, (cx, cy + ry). Its white
    // fill comes first because the pupil and the slash lie on top.
    MMPoint outline[24];
    for (int k = 0; k < 24; k++) {
        const float a = 6.2831853f * k / 24;
        outline[k] = MMPoint(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    draw->drawPolygon(outline, 24, mmc4f(1, 1, 1, 1), DQViewNode::pt(0.8f), kIconGrey);
    MMPoint pupil[12];
    const float r = DQViewNode::pt(2.6f);
    for (int k = 0; k < 12; k++) {
        const float a = 6.2831853f * k / 12;
        pupil[k] = MMPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    draw->drawPolygon(pupil, 12, kIconGrey, 0, kClear);
    if (!model.isSelected()) {
        const float t = DQViewNode::pt(0.9f);
        // A slanted bar from lower left to upper right. Its second long side is the first shifted
        // by (t, -t), which gives the bar its thickness.
        MMPoint slash[4] = {MMPoint(cx - rx, cy - ry - t), MMPoint(cx - rx + t, cy - ry - 2 * t),
                            MMPoint(cx + rx + t, cy + ry), MMPoint(cx + rx, cy + ry + t)};
        draw->drawPolygon(slash, 4, kIconGrey, 0, kClear);
    }
}

// The agreement box: a rounded square, ticked while accepted.
void checkIcon(MMDrawNode* draw, const MMSize& size, const DQButton& model)
{
    const float side = DQViewNode::pt(16);
    const MMPoint o((size.width - side) / 2, (size.height - side) / 2);
    MMPoint box[4] = {o, MMPoint(o.x + side, o.y), MMPoint(o.x + side, o.y + side), MMPoint(o.x, o.y + side)};
    const bool on = model.isSelected();
    draw->drawPolygon(box, 4, on ? kDQOrange : mmc4f(1, 1, 1, 1), DQViewNode::pt(1), on ? kDQOrange : kBorderGrey);
    if (on) {
        const mmColor4F white = mmc4f(1, 1, 1, 1);
        // Two strokes that share a corner. In a 16-point box the tick runs from (3.2, 8) down to
        // (6.72, 4) and up to (12.8, 12), measured from o.
        DQViewNode::stroke(draw, MMPoint(o.x + side * 0.2f, o.y + side * 0.5f), MMPoint(o.x + side * 0.42f, o.y + side * 0.25f),
                           DQViewNode::pt(2), white);
        DQViewNode::stroke(draw, MMPoint(o.x + side * 0.42f, o.y + side * 0.25f), MMPoint(o.x + side * 0.8f, o.y + side * 0.75f),
                           DQViewNode::pt(2), white);
    }
}

// The agreement link's underline, over the whole title.
void underlineIcon(MMDrawNode* draw, const MMSize& size, const DQButton&)
{
    DQViewNode::stroke(draw, MMPoint(size.width * 0.04f, size.height * 0.2f), MMPoint(size.width * 0.96f, size.height * 0.2f),
                       DQViewNode::pt(1), kDQOrange);
}

// The icon before the first registration field: a person or a phone.
void drawFieldIcon(MMDrawNode* draw, bool phone)
{
    // The same node is drawn again whenever the registration page is laid out, so without this the
    // person and the phone would pile up. The shapes lie around (0, 0), which lets
    // layOutRegistration place the icon by its middle.
    draw->clear();
    const float u = DQViewNode::pt(1);
    if (phone) {
        MMPoint body[4] = {MMPoint(-6 * u, -10 * u), MMPoint(6 * u, -10 * u), MMPoint(6 * u, 10 * u), MMPoint(-6 * u, 10 * u)};
        draw->drawPolygon(body, 4, mmc4f(1, 1, 1, 1), 1.5f * u, kIconGrey);
        DQViewNode::stroke(draw, MMPoint(-2 * u, -7 * u), MMPoint(2 * u, -7 * u), 1.5f * u, kIconGrey);
        return;
    }
    MMPoint head[12];
    MMPoint shoulders[12];
    for (int k = 0; k < 12; k++) {
        const float a = 6.2831853f * k / 12;
        head[k] = MMPoint(4 * u * std::cos(a), 4 * u + 4 * u * std::sin(a));
        // Divided by 11 so that the last of the 12 points lands on half a turn: the arc runs from
        // x = -8u to x = 8u and the closing edge is the flat base. The head is a full circle and
        // divides by 12, so its first point is not repeated.
        const float b = 3.1415926f * k / 11;
        shoulders[k] = MMPoint(-8 * u * std::cos(b), -9 * u + 8 * u * std::sin(b));
    }
    draw->drawPolygon(head, 12, kIconGrey, 0, kClear);
    draw->drawPolygon(shoulders, 12, kIconGrey, 0, kClear);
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
        // Both scales are the age over the unfold time, so half the time gives 0.5, and min holds
        // them at 1 afterwards. m_age is not reset on entering, so the unfolding plays once per
        // node.
        m_age += dt;
        setScaleY(std::min(1.0f, m_age / AccountTableView::kUnfoldSeconds));
        setScaleX(std::min(1.0f, m_age / AccountTableView::kUnfoldSeconds));
    }

private:
    // The rows' tap actions use m_list for as long as this node lives, even if the view drops its
    // table first.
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
            // Rows count from the top but nodes are placed from the bottom, so placeFrame needs
            // the parent's height. With 40-point rows, row 2 starts 80 points below the top edge.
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

// Mirrors a DQLoginView. build creates the sections once; sync compares the view's state with the
// copies kept here, so that labels, borders and child nodes are redone when something differs.
// Taps go the other way, from the buttons to the view's methods, and update moves the panel by the
// view's translation.
class LoginViewNode : public DQBoxNode {
public:
    static LoginViewNode* create(DQLoginView* view)
    {
        auto* node = new LoginViewNode(view);
        return DQAutoreleased(node, node->build());
    }

    ~LoginViewNode() override { m_view->release(); }

    void onEnter() override
    {
        DQBoxNode::onEnter();
        // Read here because build runs before a caller can place the node. Later moves start from
        // m_baseY, so a position set from outside while the node runs is lost at the next offset
        // or height change.
        m_baseY = getPositionY();
        scheduleUpdate();
    }

    // The height and layOut come first, because the indicator, the list and the overlaid views are
    // placed from m_height, m_progressTop and the content size. While the progress section shows,
    // 70 points are added for two paddings of 20 and the 30-point title room: 30 + 100 + 40 gives
    // a panel of 240, while a sign-in section of 310 alone stays 310.
    void sync() override
    {
        const DQLoginView::Layout& l = m_view->layout();
        const bool progress = l.progressH > 0;
        const float height = l.loginViewH + l.registerH + l.progressH + l.welcomeTitleH + l.changeBtnH +
                             (progress ? 2 * kProgressPadding + kProgressTitleRoom : 0);
        if (height != m_height) {
            // The top edge stays where it is.
            if (m_height >= 0 && isRunning()) {
                // The position is that of the lower edge, so growing from 310 to 380 lowers the
                // base by 70 points. During build, when m_height is -1, and outside the scene
                // there is no base to shift; onEnter reads it later.
                m_baseY += pt(m_height - height);
                setPositionY(m_baseY - pt(m_shownOffset));
            }
            m_height = height;
            layOut();
        }
        m_signIn->setVisible(l.loginViewH > 0);
        m_register->setVisible(l.registerH > 0);
        const int page = m_view->usingStyle() == DQLoginView::kPhoneRegistration ? DQLoginView::kPhoneRegistration
                                                                                  : DQLoginView::kAccountRegistration;
        // Both pages fit the same 310 points, so a switch between them need not change the height
        // and layOut would not run. While the section is hidden the last page is kept.
        if (l.registerH > 0 && page != m_registerPage) {
            m_registerPage = page;
            layOutRegistration();
        }
        if (m_view->state() != m_shownState) {
            m_shownState = m_view->state();
            m_state->setString(m_shownState.c_str());
        }
        m_protocalModel.setTitle(m_view->protocalTitle());
        if (m_view->registerBoxesStyled() != m_registerStyled) {
            m_registerStyled = m_view->registerBoxesStyled();
            outline({m_regNameBox, m_codeBox, m_regPwdBox});
        }
        // The revision marks a new request even when its target equals the last one, which
        // comparing translationY alone would miss. retarget sets the goal; update does the moving.
        if (m_translationRevision != m_view->translationRevision()) {
            m_translationRevision = m_view->translationRevision();
            m_offset.retarget(m_view->translationY(), m_view->translationAnimation());
        }
        syncSubviews();
        m_progress->setVisible(progress);
        m_change->setVisible(l.changeBtnH > 0);
        if (m_view->signInBoxesStyled() != m_boxesStyled) {
            m_boxesStyled = m_view->signInBoxesStyled();
            outline({m_nameBox, m_pwdBox});
        }
        if (m_view->tishiTitle() != m_shownWelcome) {
            m_shownWelcome = m_view->tishiTitle();
            m_welcome->setString(m_shownWelcome.c_str());
        }
        // Compared by address. The old node leaves the tree before its replacement is made, and
        // m_dpNode is null while the view has no indicator, which layOut checks for.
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
                // The list is anchored at the middle of its top edge, so x is the frame's centre
                // and y its top: a frame at (18, 106), 264 wide, in a 310-point panel gives (150,
                // 204).
                m_listNode->setPosition(MMPoint(pt(frame.origin.x + frame.size.width / 2), pt(m_height - frame.origin.y)));
                addChild(m_listNode, 10);
            }
        }
    }

    void update(float dt) override
    {
        // Read before step, so the step that ends the tween still counts as moving. The offset
        // test below covers a view already shifted when built: m_shownOffset starts at 0, so the
        // first update moves the panel. Offsets count downward, so -100 raises it by 100 points.
        const bool moving = m_offset.isRunning();
        const float offset = m_offset.step(dt);
        if (isRunning() && (moving || offset != m_shownOffset)) {
            m_shownOffset = offset;
            setPositionY(m_baseY - pt(offset));
        }
    }

private:
    explicit LoginViewNode(DQLoginView* view) : m_view(view) { m_view->retain(); }

    // Makes the nodes, checks them in one test and then adds them to their sections; a single null
    // fails the build. The 310 points are a starting size, which the closing sync replaces with
    // the height from the layout.
    bool build()
    {
        if (!initBox(MMSize(pt(kWidth), pt(310)), mmc4f(1, 1, 1, 1))) return false;
        // A tap on the panel that no control takes ends editing there.
        setBlankTapAction([this] { m_view->touchesBegan(); });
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
        m_confirmModel.setTitle("登 录");
        m_confirm =
            DQButtonNode::create(&m_confirmModel, 264, 44, confirmStyle(), [this] { m_view->gotoLoginAndQuickRegister(); });
        m_welcome = makeLabel("", 16, kTextColor);
        DQButtonNode::Style outlined;
        outlined.titleColor = kDQOrangeText;
        outlined.fontPoints = 15;
        m_changeModel.setTitle("切换账号");
        m_change = DQButtonNode::create(&m_changeModel, 120, 32, outlined, [this] { m_view->changeBtn(); });
        // The order of the tests matters: buildLinks adds its buttons to m_signIn, so it may run
        // just after m_signIn was found non-null, and || stops at the first failure.
        if (!m_signIn || !m_progress || !m_title || !m_nameBox || !m_pwdBox || !m_nameField || !m_pwdField ||
            !m_arrow || !m_eye || !m_confirm || !m_welcome || !m_change || !buildLinks() || !buildRegistration()) {
            return false;
        }
        m_change->setLayerCornerRadius(pt(5));
        m_change->setLayerBorderWidth(pt(1), kDQOrange);
        addChild(m_signIn);
        addChild(m_progress);
        m_signIn->addChild(m_title);
        for (DQViewNode* part : std::initializer_list<DQViewNode*>{m_nameBox, m_pwdBox, m_nameField, m_pwdField,
                                                                    m_arrow, m_eye, m_confirm}) {
            m_signIn->addChild(part);
        }
        m_progress->addChild(m_welcome);
        m_progress->addChild(m_change);
        // Taking over the current translation and revision keeps an already shifted view from
        // being animated. It has to precede sync, which would otherwise see a new revision and
        // retarget.
        m_offset = DQTween(m_view->translationY());
        m_translationRevision = m_view->translationRevision();
        // m_height is still -1 here, so this runs layOut for the first time and needs the nodes it
        // places to exist.
        sync();
        return true;
    }

    // The orange confirm buttons of the sign-in and registration pages.
    static DQButtonNode::Style confirmStyle()
    {
        DQButtonNode::Style filled;
        filled.fill = kDQOrange;
        filled.cornerPoints = 5;
        filled.fontPoints = 18;
        return filled;
    }

    static DQButtonNode::Style linkStyle()
    {
        DQButtonNode::Style link;
        link.titleColor = kDQOrangeText;
        link.fontPoints = 14;
        return link;
    }

    // The sign-in page's links: forgot password, register.
    bool buildLinks()
    {
        m_forgetModel.setTitle("忘记密码");
        m_forget = DQButtonNode::create(&m_forgetModel, 80, 30, linkStyle(), [this] { m_view->forgetPassword(); });
        m_toRegisterModel.setTitle("注册账号");
        m_toRegister = DQButtonNode::create(&m_toRegisterModel, 80, 30, linkStyle(), [this] { m_view->regist(); });
        if (!m_forget || !m_toRegister) return false;
        m_signIn->addChild(m_forget);
        m_signIn->addChild(m_toRegister);
        return true;
    }

    // The two registration pages share their fields; layOutRegistration
    // places them for the page shown.
    bool buildRegistration()
    {
        m_register = DQViewNode::create();
        m_state = makeLabel("", 20, kTextColor, true);
        m_regNameBox = DQBoxNode::create(MMSize(pt(264), pt(44)), mmc4f(1, 1, 1, 1));
        m_codeBox = DQBoxNode::create(MMSize(pt(160), pt(44)), mmc4f(1, 1, 1, 1));
        m_regPwdBox = DQBoxNode::create(MMSize(pt(264), pt(44)), mmc4f(1, 1, 1, 1));
        m_regIcon = MMDrawNode::create();
        m_regName = DQTextFieldNode::create(&m_view->registerName(), 210, 40, 16);
        m_code = DQTextFieldNode::create(&m_view->signCode(), 140, 40, 16);
        m_regPwd = DQTextFieldNode::create(&m_view->registerpwd(), 240, 40, 16);
        DQButtonNode::Style codeStyle;
        codeStyle.fill = kDQOrange;
        codeStyle.cornerPoints = 5;
        codeStyle.fontPoints = 15;
        m_sendCode = DQButtonNode::create(&m_view->sendCodeBtn(), 96, 44, codeStyle, [this] { m_view->sendCode(); });
        DQButtonNode::Style plain;
        plain.icon = checkIcon;
        m_select = DQButtonNode::create(&m_view->selectBtn(), 30, 30, plain, [this] { m_view->btnSelectedOrUnselected(); });
        m_agree = makeLabel("我已阅读并同意", 13, mmc3(120, 120, 120));
        DQButtonNode::Style link = linkStyle();
        link.fontPoints = 13;
        link.icon = underlineIcon;
        // No title is given here: sync copies the view's agreement title into m_protocalModel.
        m_protocal = DQButtonNode::create(&m_protocalModel, 140, 30, link, [this] { m_view->showAgreement(); });
        m_regConfirmModel.setTitle("注 册");
        m_regConfirm = DQButtonNode::create(&m_regConfirmModel, 264, 44, confirmStyle(),
                                            [this] { m_view->gotoLoginAndQuickRegister(); });
        // The style is read at the tap, so one button serves both pages and leads from each to the
        // other.
        m_switch = DQButtonNode::create(&m_switchModel, 80, 30, linkStyle(), [this] {
            if (m_view->usingStyle() == DQLoginView::kPhoneRegistration) {
                m_view->accountRegister();
            } else {
                m_view->phoneRegister();
            }
        });
        m_backModel.setTitle("返回登录");
        m_back = DQButtonNode::create(&m_backModel, 80, 30, linkStyle(), [this] { m_view->backLogin(); });
        if (!m_register || !m_state || !m_regNameBox || !m_codeBox || !m_regPwdBox || !m_regIcon || !m_regName ||
            !m_code || !m_regPwd || !m_sendCode || !m_select || !m_agree || !m_protocal || !m_regConfirm || !m_switch ||
            !m_back) {
            return false;
        }
        addChild(m_register);
        m_register->addChild(m_state);
        m_register->addChild(m_agree);
        m_register->addChild(m_regIcon);
        for (DQViewNode* part : std::initializer_list<DQViewNode*>{m_regNameBox, m_codeBox, m_regPwdBox, m_regName, m_code,
                                                                    m_regPwd, m_sendCode, m_select, m_protocal,
                                                                    m_regConfirm, m_switch, m_back}) {
            m_register->addChild(part);
        }
        // The icon is added before the boxes, so without a higher order the white name box would
        // cover it.
        m_regIcon->setZOrder(5);
        return true;
    }

    // Places the shared controls for m_registerPage, on a page change from sync and on a height
    // change from layOut. Positions are relative to m_register, hence the fixed h.
    void layOutRegistration()
    {
        const float h = 310;
        const bool phone = m_registerPage == DQLoginView::kPhoneRegistration;
        // The registration section fills the top 310 points (the panel's
        // height in modes 1 and 2).
        m_state->setPosition(MMPoint(pt(kWidth / 2), pt(h - 30)));
        // The phone page has one more row and is packed tighter: name 54 to 98, code 104 to 148,
        // password 154 to 198, agreement 202 to 232, confirm 232 to 276, links 278 to 308. The
        // account page ends at 296. A taller row has to push down those below it and still stay
        // within 310.
        const float nameY = phone ? 54 : 62;
        const float codeY = 104;
        const float pwdY = phone ? 154 : 122;
        const float agreeY = phone ? 202 : 176;
        const float confirmY = phone ? 232 : 212;
        const float linksY = phone ? 278 : 266;
        auto place = [&](MMNode* node, float x, float y, float w, float hh) { placeFrame(node, h, x, y, w, hh); };
        place(m_regNameBox, 18, nameY, 264, 44);
        place(m_regName, 56, nameY + 2, 210, 40);
        m_regIcon->setPosition(MMPoint(pt(38), pt(h - nameY - 22)));
        drawFieldIcon(m_regIcon, phone);
        // On the account page the code row, 104 to 148, would overlap the password box at 122 to
        // 166, so it has to be hidden there.
        m_codeBox->setVisible(phone);
        m_code->setVisible(phone);
        m_sendCode->setVisible(phone);
        place(m_codeBox, 18, codeY, 160, 44);
        place(m_code, 28, codeY + 2, 140, 40);
        place(m_sendCode, 186, codeY, 96, 44);
        place(m_regPwdBox, 18, pwdY, 264, 44);
        place(m_regPwd, 28, pwdY + 2, 240, 40);
        place(m_select, 14, agreeY, 30, 30);
        m_agree->setAnchorPoint(MMPoint(0, 0.5f));
        m_agree->setPosition(MMPoint(pt(44), pt(h - agreeY - 15)));
        // The label's width is in scaled units, and dividing by pt(1) gives the points placeFrame
        // expects. At a scale of 2 a label 182 wide is 91 points, so the link starts at 135.
        place(m_protocal, 44 + m_agree->getContentSize().width / pt(1), agreeY, 140, 30);
        place(m_regConfirm, 18, confirmY, 264, 44);
        m_switchModel.setTitle(phone ? "账号注册" : "手机注册");
        place(m_switch, 18, linksY, 80, 30);
        place(m_back, kWidth - 18 - 80, linksY, 80, 30);
    }

    // The real-name and notice views lie over the panel, centred on it.
    void syncSubviews()
    {
        const std::vector<DQView*>& views = m_view->view()->subviews();
        m_subviews.sync(this, views, 20);
        for (DQView* view : views) {
            DQViewNode* node = m_subviews.nodeFor(view);
            if (!node) continue;
            const MMSize size = node->getContentSize();
            // Worked out again at each sync, so the view stays centred when the panel's height
            // changes: a 310-point view on a 380-point panel lies 35 points up.
            node->setPosition(
                MMPoint((getContentSize().width - size.width) / 2, (getContentSize().height - size.height) / 2));
        }
    }

    // Turns positions counted from the panel's top into ones from its bottom, so it has to run
    // again whenever m_height changes. Hidden sections are placed too, so sync can simply show
    // them later.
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
        placeFrame(m_forget, h, 18, 256, 80, 30);
        placeFrame(m_toRegister, h, kWidth - 18 - 80, 256, 80, 30);
        if (m_register) {
            // Lifts the registration group until its top meets the panel's, so its contents can
            // assume 310 points. The sign-in and progress groups stay at the origin, and their
            // contents are placed from the full height instead.
            m_register->setPosition(MMPoint(0, pt(h - 310)));
            layOutRegistration();
        }
        // Progress section: the welcome line, the indicator with its title, the switch button.
        m_progressTop = pt(h - kProgressPadding);
        m_welcome->setPosition(MMPoint(pt(kWidth / 2), m_progressTop - pt(l.welcomeTitleH / 2)));
        // With a 30-point welcome line and a 100-point indicator, the button starts 20 + 30 + 100
        // + 30 + 4 = 184 points below the top.
        placeFrame(m_change, h, (kWidth - 120) / 2,
                   kProgressPadding + l.welcomeTitleH + l.progressH + kProgressTitleRoom + 4, 120, 32);
        if (m_dpNode) m_dpNode->setPositionY(m_progressTop - pt(l.welcomeTitleH + l.progressH));
    }

    // The rounded grey border the view gives its input boxes once styled.
    void outline(std::initializer_list<DQBoxNode*> boxes)
    {
        for (DQBoxNode* box : boxes) {
            box->setLayerCornerRadius(pt(5));
            box->setLayerBorderWidth(pt(1), kBorderGrey);
        }
    }

    // y counts from the panel's top, and 44 is the height these boxes were made with: in a
    // 310-point panel the name box at 62 has its lower edge at 204.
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
    // -1 means not laid out yet; it differs from the height of a real layout, so the first sync
    // lays out.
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
    // Kept for comparing addresses and not retained, so it must not be used once the view has
    // replaced its indicator. The same holds for m_shownList.
    DQProgressDP* m_shownDp = nullptr;
    DQViewNode* m_dpNode = nullptr;
    AccountTableView* m_shownList = nullptr;
    DQViewNode* m_listNode = nullptr;
    DQTween m_offset;
    float m_shownOffset = 0;
    float m_baseY = 0;
    int m_translationRevision = 0;
    DQButton m_forgetModel;
    DQButtonNode* m_forget = nullptr;
    DQButton m_toRegisterModel;
    DQButtonNode* m_toRegister = nullptr;
    DQViewNode* m_register = nullptr;
    int m_registerPage = DQLoginView::kAccountRegistration;
    MMLabelTTF* m_state = nullptr;
    std::string m_shownState;
    bool m_registerStyled = false;
    DQBoxNode* m_regNameBox = nullptr;
    DQBoxNode* m_codeBox = nullptr;
    DQBoxNode* m_regPwdBox = nullptr;
    MMDrawNode* m_regIcon = nullptr;
    DQTextFieldNode* m_regName = nullptr;
    DQTextFieldNode* m_code = nullptr;
    DQTextFieldNode* m_regPwd = nullptr;
    DQButtonNode* m_sendCode = nullptr;
    DQButtonNode* m_select = nullptr;
    MMLabelTTF* m_agree = nullptr;
    DQButton m_protocalModel;
    DQButtonNode* m_protocal = nullptr;
    DQButton m_regConfirmModel;
    DQButtonNode* m_regConfirm = nullptr;
    DQButton m_switchModel;
    DQButtonNode* m_switch = nullptr;
    DQButton m_backModel;
    DQButtonNode* m_back = nullptr;
    DQSubviewNodes m_subviews;
};

} // namespace

// Defined here because LoginViewNode is local to this file. The node comes back autoreleased, so
// the caller has to add or retain it.
DQViewNode* DQLoginView::createView()
{
    return LoginViewNode::create(this);
}
