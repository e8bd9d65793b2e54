// The drawn login controller: a clear full-screen page (the window behind it
// dims the game) with the sign-in view, rounded, in the middle.

#include "marmot/MMDirector.h"
#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"

using namespace marmot;

DQViewNode* DQAlterLoginVC::createView()
{
    DQViewNode* page = DQViewNode::create();
    const MMSize screen = MMDirector::sharedDirector()->getWinSize();
    page->setContentSize(screen);
    DQViewNode* login = m_loginView->createView();
    if (!login) return page;
    if (auto* box = dynamic_cast<DQBoxNode*>(login)) box->setLayerCornerRadius(DQViewNode::pt(kCornerRadius));
    // Its top edge stays put while its sections change height.
    login->setPosition(
        MMPoint((screen.width - login->getContentSize().width) / 2, screen.height * 0.72f - login->getContentSize().height));
    page->addChild(login);
    return page;
}
