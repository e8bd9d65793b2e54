/*
 * Builds the account drop-down's rows and passes a chosen row to its owner.
 */
#include "publisher-account/DQLogin/AccountTableView.h"

AccountTableView* AccountTableView::create()
{
    auto* list = new AccountTableView();
    const std::vector<DQStoredAccount> stored = DQLoginAPI::storedAccounts();
    // Storage is oldest first, so walking backwards turns a, b, c, d into d, c, b and stops at
    // three.
    for (auto it = stored.rbegin(); it != stored.rend() && list->m_dataArray.size() < kShownAccounts; ++it) {
        list->m_dataArray.push_back(*it);
    }
    list->autorelease();
    return list;
}

void AccountTableView::setFrame(const marmot::MMRect& frame)
{
    m_frame = frame;
    m_rowHeight = kRowHeight;
}

void AccountTableView::selectRow(int row)
{
    // A row outside the list is ignored, which includes each row of an empty list.
    if (row < 0 || row >= numberOfRowsInSection()) return;
    // Held through the handler, which closes (and may free) the list.
    retain();
    if (m_didSelectRow) m_didSelectRow(row);
    release();
}
