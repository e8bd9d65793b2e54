/*
 * Submits a real name and identity number to the service, then passes the stored sign-in reply to
 * the delegate. An accepted submit waits kHandOverSeconds before handOver, while a decline goes
 * there at once; a refused submit only shows its message, so the player can try again. The reply
 * has to be set before layoutSubviews runs, because that method reads it to decide whether
 * declining is offered.
 */
#include "publisher-account/DQLogin/PnvRealNameView.h"

#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/DaloroUI/DQHUD.h"
#include "publisher-account/Tool/DQDelayedCall.h"

using marmot::MMRect;

PnvRealNameView* PnvRealNameView::realNameView()
{
    auto* view = new PnvRealNameView();
    view->awakeFromNib();
    view->setFrame(MMRect(0, 0, 300, 310));
    view->autorelease();
    return view;
}

PnvRealNameView::PnvRealNameView()
    : DQView(MMRect(0, 0, 300, 310)),
      m_btnFrame(156, 244, 126, 44),
      m_refuseBtnFrame(18, 244, 126, 44),
      m_alive(std::make_shared<bool>(true))
{
    m_realNameF.setPlaceholder("请输入真实姓名");
    m_userNumberF.setPlaceholder("请输入身份证号码");
    m_realNameF.setDelegate(this);
    m_userNumberF.setDelegate(this);
    m_btn.setTitle("提交");
    m_refuseBtn.setTitle("暂不认证");
}

PnvRealNameView::~PnvRealNameView()
{
    *m_alive = false;
    DQDelayedCall::cancelAll(this);
}

void PnvRealNameView::awakeFromNib()
{
    // The boxes and buttons are drawn rounded (corner radius 5, grey border).
}

void PnvRealNameView::layoutSubviews()
{
    // With the decline button gone, submit starts at that button's left edge and keeps its own
    // right end: 18 + 264 = 282, the same as 156 + 126.
    if (m_reponse.isCancel == "1") {
        m_refuseBtn.setHidden(true);
        m_btnFrame.origin.x = 18;
        m_btnFrame.size.width = 264;
    }
}

void PnvRealNameView::btnClick()
{
    touchesBegan();
    // The callbacks test this weak pointer before they touch the view; it expires when the view's
    // m_alive is destroyed.
    std::weak_ptr<bool> alive = m_alive;
    DQLoginAPI::postRealNameToServerWithRealName(
        m_realNameF.text(), m_userNumberF.text(),
        [this, alive](const std::string& message) {
            if (alive.expired()) return;
            DQHUD::showSuccessWithStr(message);
            DQDelayedCall::after(this, kHandOverSeconds, [this] { handOver(); });
        },
        [alive](const std::string& message) {
            if (alive.expired()) return;
            DQHUD::showErrorWithStr(message);
        });
}

void PnvRealNameView::cancelBtnClick()
{
    handOver();
}

void PnvRealNameView::handOver()
{
    // Once: a decline while an accepted submit waits must not run the next
    // step twice.
    if (m_handedOver || !m_delegate.PnvRealNameViewResponse) return;
    m_handedOver = true;
    DQDelayedCall::cancelAll(this);
    // The delegate may remove this view.
    retain();
    // Copied so that the running function survives a setDelegate call made from inside it.
    auto report = m_delegate.PnvRealNameViewResponse;
    report(this, m_reponse);
    release();
}

void PnvRealNameView::touchesBegan()
{
    m_realNameF.resignFirstResponder();
    m_userNumberF.resignFirstResponder();
}
