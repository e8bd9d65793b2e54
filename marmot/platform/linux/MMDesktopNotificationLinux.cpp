/*
 * Shows a desktop notification through a blocking D-Bus call to the session's notification
 * service. show takes the cached connection from sessionBus, which opens it on first use, turns
 * the texts into valid UTF-8 and waits for the service's answer. Each failure passes through
 * failed and makes show return false. The connection and the logged flag are plain statics without
 * a lock.
 */
#include "marmot/platform/MMDesktopNotification.h"

#include <gio/gio.h>

#include "marmot/platform/MMCommon.h"

namespace marmot {

namespace {

const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const int kAnswerTimeoutMs = 1000;

GDBusConnection* s_bus = nullptr;
bool s_failureLogged = false;

// Takes over the error and frees it; null is fine. Only the first failure is logged, so a desktop
// without the service does not fill the log with every reminder.
void failed(const char* what, GError* error)
{
    if (!s_failureLogged) {
        s_failureLogged = true;
        MMLog("desktop notifications: %s (%s); reminders are not shown", what,
              error != nullptr ? error->message : "no reason given");
    }
    g_clear_error(&error);
}

// A connection of our own: the bus's shared one ends the process when the
// bus goes away.
GDBusConnection* sessionBus()
{
    // g_clear_object also nulls the pointer, so a closed connection falls through to a new one
    // below.
    if (s_bus != nullptr && g_dbus_connection_is_closed(s_bus))
        g_clear_object(&s_bus);
    if (s_bus != nullptr)
        return s_bus;
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) {
        failed("no session bus", error);
        return nullptr;
    }
    // The message bus flag makes GIO say Hello to the bus, which must happen before other calls
    // are accepted.
    s_bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (s_bus == nullptr)
        failed("cannot reach the session bus", error);
    return s_bus;
}

// D-Bus strings must be UTF-8.
gchar* validText(const std::string& text)
{
    // Returns a new string that the caller frees with g_free.
    return g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
}

} // namespace

bool MMDesktopNotification::show(const std::string& appName, const std::string& title, const std::string& body)
{
    GDBusConnection* bus = sessionBus();
    if (bus == nullptr)
        return false;
    gchar* app = validText(appName);
    gchar* summary = validText(title);
    gchar* text = validText(body);
    // No replaced notification, no icon, no actions, no hints, the service's
    // own display time.
    GVariant* arguments = g_variant_new("(susss@as@a{sv}i)", app, 0u, "", summary, text,
                                        g_variant_new_array(G_VARIANT_TYPE_STRING, nullptr, 0),
                                        g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), -1);
    // g_variant_new has copied the strings, so they can go before the call.
    g_free(app);
    g_free(summary);
    g_free(text);
    GError* error = nullptr;
    // The call consumes the floating arguments, so they are not released here. It blocks for up to
    // kAnswerTimeoutMs, and an answer of another type than (u) counts as an error.
    GVariant* answer = g_dbus_connection_call_sync(bus, kService, kPath, kService, "Notify", arguments,
                                                   G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                                                   kAnswerTimeoutMs, nullptr, &error);
    if (answer == nullptr) {
        failed("no notification service", error);
        return false;
    }
    g_variant_unref(answer);
    return true;
}

void MMDesktopNotification::resetForTests()
{
    g_clear_object(&s_bus);
    s_failureLogged = false;
}

} // namespace marmot
