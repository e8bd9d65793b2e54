/*
 * Runs a private D-Bus daemon and, when asked, a desktop notification service on it that stores
 * what it is sent. The constructor starts the daemon, points the session bus variable at it, then
 * starts a thread that connects, claims the service name and answers calls from its own GLib main
 * loop. The constructor waits for that thread to report success or failure, so a client can call
 * as soon as construction ends. Notices are appended on the service thread and copied out under a
 * mutex by notices(). Destruction ends the thread first, then the daemon, then removes the folder.
 */
#include "tests/support/RecordingNotificationService.h"

#include <gio/gio.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "tests/support/ScopedEnvironment.h"

namespace marmot {
namespace test {

namespace {

const char* const kName = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";

// GDBus checks incoming calls against this description before onMethod sees them, so the argument
// types here must agree with what onMethod unpacks and returns.
const char* const kInterface = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// A bus that anyone on this machine's user may use, with no service files:
// nothing is started on demand.
std::string busConfig(const std::string& folder)
{
    // The daemon makes its socket inside the given folder, so removing the folder in stop() clears
    // it away with the configuration.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" + folder + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// Frees the error once its text is copied, so a caller can pass each error only once. A null error
// gives a fixed text.
std::string message(GError* error)
{
    std::string text = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

}  // namespace

// The context, the loop and the address are set before the thread starts, and the first two are
// released only after it is joined. That leaves the notices as the data both threads use at the
// same time, which is what the mutex guards.
struct RecordingNotificationService::Impl {
    std::string folder;
    GPid daemon = 0;
    std::string address;
    std::unique_ptr<ScopedEnvironment> environment;

    std::thread thread;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;

    mutable std::mutex mutex;
    std::vector<Notice> notices;

    static void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* impl = static_cast<Impl*>(data);
        if (g_strcmp0(method, "Notify") == 0) {
            const gchar* app = nullptr;
            const gchar* summary = nullptr;
            const gchar* body = nullptr;
            // "&s" borrows the text from parameters instead of copying it, so the pointers hold
            // only as long as that variant does. Children 0, 3 and 4 are the application name, the
            // summary and the body.
            g_variant_get_child(parameters, 0, "&s", &app);
            g_variant_get_child(parameters, 3, "&s", &summary);
            g_variant_get_child(parameters, 4, "&s", &body);
            guint32 id = 0;
            {
                std::lock_guard<std::mutex> lock(impl->mutex);
                impl->notices.push_back({app, summary, body});
                // The id is the count after the append, so the first notice gets 1 and an id of 0
                // is not handed out. It is taken under the same lock, which keeps it matched to
                // its entry.
                id = static_cast<guint32>(impl->notices.size());
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        } else if (g_strcmp0(method, "GetCapabilities") == 0) {
            const gchar* capabilities[] = {"body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
        } else if (g_strcmp0(method, "GetServerInformation") == 0) {
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(ssss)", "recorder", "marmot tests", "1", "1.2"));
        } else {
            // CloseNotification is the one declared method left for this branch; it gets an empty
            // reply and the recorded notices stay.
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    // The service's thread: connects, registers the object, owns the name,
    // tells `started` ("" or the failure) and answers calls until the loop ends.
    void serve(std::promise<std::string>* started)
    {
        // GDBus delivers an object's calls to the context that was the thread's default at
        // registration. Without this push they would go to the global default context, which this
        // loop does not run. Each way out of serve() pops it again.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (bus == nullptr) {
            started->set_value("cannot connect: " + message(error));
            g_main_context_pop_thread_default(context);
            return;
        }
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {&Impl::onMethod, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so whoever finds the name owned
        // also finds the object there.
        const guint registration =
            g_dbus_connection_register_object(bus, kPath, node->interfaces[0], &vtable, this, nullptr, &error);
        g_dbus_node_info_unref(node);
        std::string failure = registration == 0 ? "cannot register: " + message(error) : std::string();
        if (failure.empty()) {
            // 4: fail rather than queue behind another owner.
            GVariant* answer = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", kName, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                &error);
            // Stays 0 when the call fails or gets no answer within 5000 ms. A reply of 1 means
            // this connection is now the primary owner of the name; any other value counts as a
            // failure.
            guint32 result = 0;
            if (answer != nullptr) {
                g_variant_get(answer, "(u)", &result);
                g_variant_unref(answer);
            }
            if (result != 1) failure = "cannot own the name: " + (answer ? std::to_string(result) : message(error));
        }
        // The promise is a local of the constructor, which may return as soon as the value is set,
        // so `started` must not be touched after this line.
        started->set_value(failure);
        // After a failure the loop is skipped and the thread goes straight to its cleanup, leaving
        // stop() just to join it.
        if (failure.empty()) g_main_loop_run(loop);
        if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        g_main_context_pop_thread_default(context);
    }

    // Starts the daemon; "" or the failure.
    std::string startBus()
    {
        char pattern[] = "/tmp/marmot-bus-XXXXXX";
        if (g_mkdtemp(pattern) == nullptr) return "no temporary folder";
        // Recorded at once, so that stop() removes the folder even if a later step fails.
        folder = pattern;
        const std::string config = folder + "/bus.conf";
        std::ofstream(config) << busConfig(folder);
        const std::string configArgument = "--config-file=" + config;
        gchar* argv[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>(configArgument.c_str()),
                         const_cast<gchar*>("--nofork"), const_cast<gchar*>("--nopidfile"),
                         const_cast<gchar*>("--print-address=1"), nullptr};
        int out = -1;
        GError* error = nullptr;
        // Not reaping the child lets stop() wait for it by its pid, and --nofork keeps that pid
        // the daemon's own. Its standard output is piped back because --print-address=1 writes the
        // address there.
        if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD
                                                               | G_SPAWN_STDERR_TO_DEV_NULL),
                                      nullptr, nullptr, &daemon, nullptr, &out, nullptr, &error))
            return "cannot start dbus-daemon: " + message(error);
        // The daemon prints its address once it listens, or ends.
        FILE* stream = fdopen(out, "r");
        // fgets blocks until the daemon has printed a line or closed its output, so no polling or
        // delay is needed. One line is all that is read before the pipe is closed.
        char line[512] = {};
        const bool read = stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr;
        if (stream != nullptr) std::fclose(stream);
        address = read ? std::string(line) : std::string();
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
        return address.empty() ? "dbus-daemon gave no address" : std::string();
    }

    // Copes with a start that stopped at any stage: each step first checks that its thread,
    // process, folder or object exists. The thread goes first, so the service can still close its
    // connection while the daemon is running.
    void stop()
    {
        if (thread.joinable()) {
            // The quit is queued on the context and so runs from inside the loop. Called directly,
            // it could come before g_main_loop_run, which would then start the loop regardless,
            // and the join would never end.
            g_main_context_invoke(
                context,
                [](gpointer data) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(data));
                    return G_SOURCE_REMOVE;
                },
                loop);
            thread.join();
        }
        // A daemon that was never started leaves 0 here, and kill with pid 0 would signal the
        // test's whole process group.
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            ::waitpid(daemon, nullptr, 0);
            g_spawn_close_pid(daemon);
            daemon = 0;
        }
        if (!folder.empty()) {
            // With an error code remove_all reports trouble instead of throwing, which matters as
            // stop() runs from the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        if (loop != nullptr) g_main_loop_unref(loop);
        if (context != nullptr) g_main_context_unref(context);
        loop = nullptr;
        context = nullptr;
    }
};

// m_error ends up empty on success and otherwise tells which step failed. With withService false
// the bus runs but nobody owns the notification name, which gives a test a session without the
// service.
RecordingNotificationService::RecordingNotificationService(bool withService)
    : m_impl(new Impl())
{
    m_error = m_impl->startBus();
    if (!m_error.empty()) return;
    // Set once the address is known and before the service thread exists, so the environment is
    // not changed while that thread runs.
    m_impl->environment.reset(new ScopedEnvironment("DBUS_SESSION_BUS_ADDRESS", m_impl->address.c_str()));
    if (!withService) return;
    m_impl->context = g_main_context_new();
    m_impl->loop = g_main_loop_new(m_impl->context, FALSE);
    std::promise<std::string> started;
    std::future<std::string> result = started.get_future();
    Impl* impl = m_impl.get();
    // Capturing the promise by reference works because result.get() below keeps this frame alive
    // until serve() has set the value.
    m_impl->thread = std::thread([impl, &started] { impl->serve(&started); });
    m_error = result.get();
}

RecordingNotificationService::~RecordingNotificationService()
{
    // The thread must be joined before Impl is destroyed, since destroying a joinable std::thread
    // ends the process.
    m_impl->stop();
}

std::vector<RecordingNotificationService::Notice> RecordingNotificationService::notices() const
{
    // Returns a copy made under the lock, because onMethod may append from the service thread at
    // the same moment.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->notices;
}

}  // namespace test
}  // namespace marmot
