/*
 * Keeps a table of living callbacks so that a Handle can tell whether its target still exists.
 * Construction enters the address with a fresh serial, destruction erases it, and Handle::get
 * compares the stored serial with its own.
 */
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"

#include <unordered_map>

namespace {

// Live callbacks and their serials. Main thread only, like every box.
std::unordered_map<const MessageBoxCallBack*, std::uint64_t>& live()
{
    static std::unordered_map<const MessageBoxCallBack*, std::uint64_t> table;
    return table;
}

std::uint64_t s_nextSerial = 1;

}  // namespace

MessageBoxCallBack::MessageBoxCallBack() : m_serial(s_nextSerial++)
{
    live()[this] = m_serial;
}

MessageBoxCallBack::MessageBoxCallBack(const MessageBoxCallBack&) : m_serial(s_nextSerial++)
{
    live()[this] = m_serial;
}

MessageBoxCallBack& MessageBoxCallBack::operator=(const MessageBoxCallBack&)
{
    // The target keeps its serial, so handles already taken on it stay valid.
    return *this;
}

MessageBoxCallBack::~MessageBoxCallBack()
{
    live().erase(this);
}

MessageBoxCallBack::Handle::Handle(MessageBoxCallBack* callback)
    : m_callback(callback), m_serial(callback != nullptr ? callback->m_serial : 0)
{
}

MessageBoxCallBack* MessageBoxCallBack::Handle::get() const
{
    if (m_callback == nullptr) return nullptr;
    // The pointer serves only as a key here; a dead object is not read.
    auto found = live().find(m_callback);
    return found != live().end() && found->second == m_serial ? m_callback : nullptr;
}
