/*
 * Passes typed text and delete-backward to a single attached delegate, and keyboard notifications
 * to the registered ones. Constructing a delegate adds it to the shared dispatcher's list and
 * destroying it takes it out, so the list holds raw pointers it does not own. Attaching and
 * detaching go through a can/did pair: the can call may refuse, the did call reports a change
 * already made. The did callbacks may re-enter the dispatcher, which is why its state changes
 * before they run.
 */
#include "marmot/text_input_node/MMIMEDispatcher.h"

#include <algorithm>
#include <list>
#include <vector>

#include "marmot/text_input_node/MMIMEDelegate.h"

namespace marmot {

// ---------------------------------------------------------------- delegate

MMIMEDelegate::MMIMEDelegate()
{
    MMIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

MMIMEDelegate::~MMIMEDelegate()
{
    // The derived parts are already destroyed here, so a virtual callback would reach only the
    // base version; removal therefore tells the delegate nothing.
    MMIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool MMIMEDelegate::attachWithIME()
{
    return MMIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool MMIMEDelegate::detachWithIME()
{
    return MMIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

// ---------------------------------------------------------------- dispatcher

struct MMIMEDispatcher::DelegateList {
    std::list<MMIMEDelegate*> items;
};

namespace {
// Created on first use; kept for the process (delegates may go during exit).
MMIMEDispatcher* s_instance = nullptr;
}  // namespace

MMIMEDispatcher::MMIMEDispatcher() : m_pList(new DelegateList()), m_pAttached(nullptr) {}

MMIMEDispatcher::~MMIMEDispatcher()
{
    delete m_pList;
}

MMIMEDispatcher* MMIMEDispatcher::sharedDispatcher()
{
    if (s_instance == nullptr) {
        s_instance = new MMIMEDispatcher();
    }
    return s_instance;
}

void MMIMEDispatcher::purgeSharedDispatcher()
{
    delete s_instance;
    // Clearing the pointer lets the next sharedDispatcher call build an empty one. Delegates still
    // alive are not carried over, and their destructors then find nothing to remove.
    s_instance = nullptr;
}

bool MMIMEDispatcher::isRegistered(MMIMEDelegate* pDelegate) const
{
    const auto& items = m_pList->items;
    return std::find(items.begin(), items.end(), pDelegate) != items.end();
}

void MMIMEDispatcher::addDelegate(MMIMEDelegate* pDelegate)
{
    // A second registration is ignored, so a delegate is in the list at most once and one erase
    // removes it fully.
    if (pDelegate == nullptr || isRegistered(pDelegate)) {
        return;
    }
    m_pList->items.push_front(pDelegate);
}

void MMIMEDispatcher::removeDelegate(MMIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr) {
        return;
    }
    auto& items = m_pList->items;
    auto it = std::find(items.begin(), items.end(), pDelegate);
    if (it == items.end()) {
        return;
    }
    if (m_pAttached == pDelegate) {
        m_pAttached = nullptr;  // silently: no didDetachWithIME
    }
    items.erase(it);
}

bool MMIMEDispatcher::attachDelegateWithIME(MMIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || !isRegistered(pDelegate)) {
        return false;
    }
    // Attaching the delegate that is already attached takes this path too: once both questions
    // pass, it gets didDetachWithIME and then didAttachWithIME.
    if (m_pAttached != nullptr) {
        // The old delegate is asked first; a refusal keeps it attached.
        if (!m_pAttached->canDetachWithIME() || !pDelegate->canAttachWithIME()) {
            return false;
        }
        MMIMEDelegate* old = m_pAttached;
        m_pAttached = nullptr;
        old->didDetachWithIME();
        // The old delegate's reaction may have unregistered the new one.
        if (!isRegistered(pDelegate)) {
            // False here leaves the old delegate detached, since it has already let go.
            return false;
        }
    } else if (!pDelegate->canAttachWithIME()) {
        return false;
    }
    // Set before the callback, so the delegate already counts as attached inside didAttachWithIME
    // and may detach itself there.
    m_pAttached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool MMIMEDispatcher::detachDelegateWithIME(MMIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || pDelegate != m_pAttached || !pDelegate->canDetachWithIME()) {
        return false;
    }
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void MMIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    if (pText == nullptr || nLen <= 0 || m_pAttached == nullptr) {
        return;
    }
    m_pAttached->insertText(pText, nLen);
}

void MMIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pAttached) {
        m_pAttached->deleteBackward();
    }
}

const char* MMIMEDispatcher::getContentText()
{
    return m_pAttached ? m_pAttached->getContentText() : nullptr;
}

template <typename Fn>
void MMIMEDispatcher::broadcast(Fn fn)
{
    // Walks a copy, skipping delegates unregistered meanwhile (a destroyed
    // delegate is never called); delegates added meanwhile wait for the next one.
    const std::vector<MMIMEDelegate*> snapshot(m_pList->items.begin(), m_pList->items.end());
    for (MMIMEDelegate* delegate : snapshot) {
        // isRegistered only compares addresses, so a stale pointer is not dereferenced. If the
        // callback of A destroys B, B is still in the copy but no longer in the list, and is
        // passed over.
        if (isRegistered(delegate)) {
            fn(delegate);
        }
    }
}

void MMIMEDispatcher::dispatchKeyboardWillShow(MMIMEKeyboardNotificationInfo& info)
{
    broadcast([&info](MMIMEDelegate* d) { d->keyboardWillShow(info); });
}

void MMIMEDispatcher::dispatchKeyboardDidShow(MMIMEKeyboardNotificationInfo& info)
{
    broadcast([&info](MMIMEDelegate* d) { d->keyboardDidShow(info); });
}

void MMIMEDispatcher::dispatchKeyboardWillHide(MMIMEKeyboardNotificationInfo& info)
{
    broadcast([&info](MMIMEDelegate* d) { d->keyboardWillHide(info); });
}

void MMIMEDispatcher::dispatchKeyboardDidHide(MMIMEKeyboardNotificationInfo& info)
{
    broadcast([&info](MMIMEDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace marmot
