/*
 * Keeps a notice's text and the sign-in reply, works out the scroll height from a measuring
 * function passed in, and reports the reply when closed.
 */
#include "publisher-account/DQLogin/PnvNoticeView.h"

using marmot::MMRect;

PnvNoticeView* PnvNoticeView::ViewWithConetent(const std::string& content)
{
    auto* view = new PnvNoticeView();
    view->m_content = content;
    view->setFrame(MMRect(0, 0, 300, 310));
    view->autorelease();
    return view;
}

PnvNoticeView::PnvNoticeView() : DQView(MMRect(0, 0, 300, 310)), m_scrollFrame(15, 50, 270, 196) {}

void PnvNoticeView::layoutSubviews(const std::function<float(float width, const std::string& text)>& measure)
{
    // Without a measure the last height stays, 20 at first.
    m_labelHeight = measure ? measure(m_scrollFrame.size.width, m_content) : m_labelHeight;
    // Short notices do not scroll.
    m_contentHeight = m_labelHeight >= m_scrollFrame.size.height ? m_labelHeight : m_scrollFrame.size.height;
}

void PnvNoticeView::cancelBtnClick()
{
    // Once: a second press must not present a second chooser.
    if (m_closed || !m_delegate.PnvNoticeViewWithViewResponse) return;
    m_closed = true;
    // The delegate may drop the view during the call, so it is kept alive until the callback
    // returns.
    retain();
    auto report = m_delegate.PnvNoticeViewWithViewResponse;
    report(this, m_reponse);
    release();
}
