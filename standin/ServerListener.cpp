#include "standin/ServerListener.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include <boost/asio/post.hpp>

namespace standin {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// A burst of connections is taken in turns of this many, so the loop
// answers the open ones between them.
constexpr int kAcceptTurn = 64;
// After a failure to accept that is not the want of a descriptor.
constexpr auto kBackOff = std::chrono::milliseconds(100);

}  // namespace

void runServerLoop(asio::io_context& io, const std::function<void(const std::string&)>& log)
{
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& error) {
            log(std::string("the server's loop went on past a failure: ") + error.what());
        }
    }
}

void stopServerLoop(asio::io_context& io, std::thread& thread, const std::function<void()>& closeAll)
{
    asio::post(io, [&io, closeAll] {
        closeAll();
        io.stop();
    });
    if (thread.joinable()) thread.join();
}

ServerTally::ServerTally(asio::io_context& io, std::function<std::string(size_t)> line)
    : m_later(io), m_line(std::move(line))
{
}

void ServerTally::count()
{
    ++m_untold;
    if (std::chrono::steady_clock::now() - m_toldAt >= std::chrono::seconds(1)) {
        tellNow();
        return;
    }
    if (m_untold > 1) return;
    m_later.expires_at(m_toldAt + std::chrono::seconds(1));
    m_later.async_wait([this](const boost::system::error_code& error) {
        if (!error && m_untold > 0) tellNow();
    });
}

void ServerTally::tellNow()
{
    m_toldAt = std::chrono::steady_clock::now();
    if (m_log) m_log(m_line(m_untold));
    m_untold = 0;
}

ServerListener::ServerListener(asio::io_context& io)
    : m_io(io), m_acceptor(io), m_pause(io), m_tellLater(io), m_room(io, [this](size_t count) {
          return "closed " + std::to_string(count) + (count == 1 ? " connection that " : " connections that ") +
                 m_settings.roomWords + ", to make room for new ones (" + std::to_string(m_settings.connections) +
                 " are open, the most this server holds)";
      })
{
}

ServerListener::~ServerListener()
{
    if (m_spare >= 0) ::close(m_spare);
}

bool ServerListener::open(const Settings& settings)
{
    m_settings = settings;
    m_room.setLog(settings.log);
    boost::system::error_code error;
    m_acceptor.open(tcp::v4(), error);
    if (error) return false;
    ::fcntl(m_acceptor.native_handle(), F_SETFD, FD_CLOEXEC);
    m_acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    m_acceptor.bind(tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(settings.port)), error);
    if (!error) m_acceptor.listen(SOMAXCONN, error);
    if (!error) m_acceptor.native_non_blocking(true, error);
    if (error) {
        m_acceptor.close(error);
        return false;
    }
    m_port = m_acceptor.local_endpoint(error).port();
    if (m_spare < 0) m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    accept();
    return true;
}

void ServerListener::closed()
{
    if (m_open > 0) --m_open;
}

void ServerListener::close()
{
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_pause.cancel();
    m_tellLater.cancel();
    m_room.cancel();
}

void ServerListener::accept()
{
    if (!m_acceptor.is_open()) return;
    if (m_settings.lifetime > 0 && m_accepted >= m_settings.lifetime) return;
    m_acceptor.async_wait(tcp::acceptor::wait_read, [this](const boost::system::error_code& error) {
        if (error || !m_acceptor.is_open()) return;
        acceptSome();
    });
}

void ServerListener::acceptSome()
{
    if (!m_acceptor.is_open()) return;
    for (int turn = 0; turn < kAcceptTurn; ++turn) {
        if (m_settings.lifetime > 0 && m_accepted >= m_settings.lifetime) return;
        const int fd = ::accept4(m_acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            const int why = errno;
            if (why == EAGAIN || why == EWOULDBLOCK) {
                // None left: the next one's coming is told.
                accept();
                return;
            }
            if (why == EINTR || why == ECONNABORTED) continue;
            if (why == EMFILE || why == ENFILE) {
                const Refusal refusal = refuseWithSpare();
                if (refusal == Refusal::Refused) {
                    tell(std::string("no descriptor left (") + std::strerror(why) + ")");
                    continue;
                }
                // The system asks for a descriptor before it looks for a
                // connection: having taken the last one, the loop is told
                // this with none waiting. The next to come is refused.
                if (refusal == Refusal::NoneWaiting) {
                    accept();
                    return;
                }
            }
            tell(std::string("cannot accept (") + std::strerror(why) + "); accepting again in 100 ms");
            pause();
            return;
        }
        ++m_accepted;
        // A connection that is no player's yet goes first, so an idle
        // crowd keeps nobody out.
        if (m_open >= m_settings.connections && m_settings.makeRoom && m_settings.makeRoom()) m_room.count();
        if (m_open >= m_settings.connections) {
            ::close(fd);
            tell(std::to_string(m_settings.connections) + " connections are open, the most this server holds");
            continue;
        }
        bool owned = false;
        try {
            tcp::socket socket(m_io);
            socket.assign(tcp::v4(), fd);
            owned = true;
            ++m_open;
            m_settings.accepted(std::move(socket));
        } catch (const std::exception& error) {
            // No memory for the connection: it alone is refused.
            if (!owned) ::close(fd);
            closed();
            tell(std::string("no memory for it (") + error.what() + ")");
        }
    }
    // More may wait: taken after the loop's other work, without waiting
    // to be told (those that came already are not told again).
    asio::post(m_io, [this] { acceptSome(); });
}

ServerListener::Refusal ServerListener::refuseWithSpare()
{
    // Another thread may have taken the spare's descriptor when it was let
    // go: it is taken again once one is free.
    if (m_spare < 0) m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (m_spare < 0) return Refusal::Failed;
    ::close(m_spare);
    m_spare = -1;
    const int fd = ::accept4(m_acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
    const int why = errno;
    if (fd >= 0) {
        ++m_accepted;
        ::close(fd);
    }
    m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return Refusal::Refused;
    return why == EAGAIN || why == EWOULDBLOCK ? Refusal::NoneWaiting : Refusal::Failed;
}

void ServerListener::tell(const std::string& why)
{
    ++m_untold;
    m_lastWhy = why;
    if (std::chrono::steady_clock::now() - m_toldAt >= std::chrono::seconds(1)) {
        tellNow();
        return;
    }
    if (m_untold > 1) return;
    m_tellLater.expires_at(m_toldAt + std::chrono::seconds(1));
    m_tellLater.async_wait([this](const boost::system::error_code& error) {
        if (!error && m_untold > 0) tellNow();
    });
}

void ServerListener::tellNow()
{
    m_toldAt = std::chrono::steady_clock::now();
    if (m_settings.log)
        m_settings.log("refused " + std::to_string(m_untold) + (m_untold == 1 ? " connection: " : " connections: ") +
                       m_lastWhy);
    m_untold = 0;
}

void ServerListener::pause()
{
    m_pause.expires_after(kBackOff);
    m_pause.async_wait([this](const boost::system::error_code& error) {
        if (!error) acceptSome();
    });
}

}  // namespace standin
