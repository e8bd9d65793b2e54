// marmot-webview: the web view of the publisher's pages, in a process of its
// own so that the game never loads GTK or the web engine, and a page that
// crashes ends only this process. The client starts it when a page opens:
//
//   marmot-webview --parent <X window id> --fd <socket> [--caches <folder>]
//
// It puts an undecorated GTK window holding the web view inside the game's
// X window (a child window, so it moves with the game; the page's own
// pixels, not a copy) and speaks the client's line protocol (DQWebViewWire)
// over the socket:
//
//   from the client: agent <text> | load <url> | reload | back
//                    | eval <id> <script> | geometry <x> <y> <width> <height> <zoom>
//                    | show <0|1> | bounces <0|1> | busy 1 <x> <y> | busy 0
//                    | toast <text>
//   to the client:   ready | started <url> | finished <url> | failed <url>
//                    | history <pages back> | result <id> <text> | refused <url>
//                    | external <url> | painted | dialog <kind> <host>
//                    | drawn <0|1> | crashed <crashed|memory>
//
// Only http and https load, in the page and by its links; a new window's page
// opens in this view when the player's tap asked for it, and is refused
// otherwise. A mailto: or tel: link the player follows goes to the client,
// which hands it to the desktop. A refused address (a link, a script's move,
// a redirect, a window) is named to the client, which says so. No download
// is written (each is refused so), no file is offered to the page, and what
// the libraries cache goes into the folder given. The page's dialogs and
// select lists, the busy indicator until the page first paints (and while a
// later load waits for its page) and the client's short notes show in the
// page's own room (PageRoom). The socket's end (the game quit or closed the
// page) ends the process, and so does the end of the game's window (this
// window inside it goes with it): X errors about a window that went (the
// game's, ours, any of the page's) are expected then and ignored, and no
// X error ends the program.

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "linux/webview/PageRoom.h"
#include "publisher-account/DaloroUI/DQWebViewWire.h"

namespace {

struct Host {
    int fd = -1;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    DQWebViewWire wire;
    PageRoom room;
    bool failedThisLoad = false;
    bool shown = false;
    // The history's entry of the page shown: the engine's list moves to the
    // entry a back goes to when the back starts, and stays there when the
    // back then fails.
    WebKitBackForwardListItem* shownEntry = nullptr;
    // The one shown before it.
    WebKitBackForwardListItem* leftEntry = nullptr;
    std::string outgoing;
    // Our window went with the game's: nothing is shown any more, and what
    // the client still asks of it is not done.
    bool windowGone = false;
};

Host s_host;

// What refuses other schemes is the engine: the navigation policy below,
// and its own rule that a web page opens no file: address. A javascript:
// link runs without asking either, so a capturing click handler stops
// those, and names every refused link as the policy names what it refuses;
// the page could stop the handler, but what such a link runs the page's own
// scripts may run anyway.
const char* const kLinkGuard = R"JS(
document.addEventListener('click', function (event) {
  var node = event.target;
  while (node && !(node.tagName && node.tagName.toLowerCase() === 'a' && node.href)) node = node.parentNode;
  if (!node) return;
  var scheme = String(node.protocol || '').toLowerCase();
  if (scheme === 'http:' || scheme === 'https:' || scheme === 'mailto:' || scheme === 'tel:') return;
  event.preventDefault();
  event.stopImmediatePropagation();
  window.webkit.messageHandlers.marmotRefused.postMessage(String(node.href));
}, true);
)JS";

const char* const kNoBounce = "html, body { overscroll-behavior: none; }";

bool isWebAddress(const char* uri)
{
    if (!uri) return false;
    return g_ascii_strncasecmp(uri, "http://", 7) == 0 || g_ascii_strncasecmp(uri, "https://", 8) == 0;
}

// Addresses the desktop has its own programs for: a mail to write, a number
// to call.
bool isDesktopAddress(const char* uri)
{
    if (!uri) return false;
    return g_ascii_strncasecmp(uri, "mailto:", 7) == 0 || g_ascii_strncasecmp(uri, "tel:", 4) == 0;
}

std::string hostOf(const char* uri)
{
    std::string host;
    GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
    if (parsed) {
        if (g_uri_get_host(parsed)) host = g_uri_get_host(parsed);
        g_uri_unref(parsed);
    }
    return host;
}

void flush()
{
    while (!s_host.outgoing.empty()) {
        const ssize_t n = ::send(s_host.fd, s_host.outgoing.data(), s_host.outgoing.size(), MSG_NOSIGNAL);
        if (n > 0) {
            s_host.outgoing.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            gtk_main_quit();
            return;
        }
    }
}

void send(const std::vector<std::string>& fields)
{
    s_host.outgoing += DQWebViewWire::encode(fields);
    flush();
}

std::string uriOf(WebKitWebView* view)
{
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

// Where the page shown is in the history, relative to the list's current
// entry; the current entry when the list no longer holds it.
int shownOffset(WebKitBackForwardList* list)
{
    if (!s_host.shownEntry) return 0;
    GList* back = webkit_back_forward_list_get_back_list(list);
    GList* forward = webkit_back_forward_list_get_forward_list(list);
    const int before = static_cast<int>(g_list_length(back));
    const int after = static_cast<int>(g_list_length(forward));
    g_list_free(back);
    g_list_free(forward);
    for (int offset = -before; offset <= after; offset++) {
        if (webkit_back_forward_list_get_nth_item(list, offset) == s_host.shownEntry) return offset;
    }
    return 0;
}

// The pages before the one shown.
void sendHistory()
{
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(s_host.view);
    GList* back = webkit_back_forward_list_get_back_list(list);
    const int count = static_cast<int>(g_list_length(back)) + shownOffset(list);
    g_list_free(back);
    send({"history", std::to_string(count < 0 ? 0 : count)});
}

// Back one page from the one shown; nothing (and the history said again)
// when there is none.
void goBack()
{
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(s_host.view);
    WebKitBackForwardListItem* target = webkit_back_forward_list_get_nth_item(list, shownOffset(list) - 1);
    if (!target) {
        sendHistory();
        return;
    }
    webkit_web_view_go_to_back_forward_list_item(s_host.view, target);
}

// A back waits for the page to draw what it shows now (the last keys typed
// in a field among it) and for that drawing to reach the window: a page
// that asks before it is left holds its drawing for as long as its question
// is open, and the page behind the question would show the field as it was
// before those keys. Two animation frames of the page, asked in a world of
// our own, then two paints of the view. A busy machine's page takes its
// time to draw (more than a second beside heavy load); one that draws none
// (hidden, its scripts never yielding) is left after this long.
const char* const kDrawnBeforeBack =
    "return new Promise(function (done) {"
    " requestAnimationFrame(function () { requestAnimationFrame(function () { done(true); }); }); });";
const guint kDrawnBeforeBackMs = 3000;
const int kPaintsBeforeBack = 2;

struct BackWait {
    bool gone = false;   // the back has gone: what comes later goes nowhere
    bool answered = false;
    guint timer = 0;
    gulong painting = 0;  // the view's frame clock, counting its paints
    GdkFrameClock* clock = nullptr;
    int paints = 0;
};

// Ends the wait's hold on the view's clock and timer; the wait itself goes
// once the page has answered (its answer, or the engine's error, always comes).
void backOnce(BackWait* wait)
{
    if (wait->timer) g_source_remove(wait->timer);
    wait->timer = 0;
    if (wait->painting) g_signal_handler_disconnect(wait->clock, wait->painting);
    wait->painting = 0;
    if (wait->clock) g_object_unref(wait->clock);
    wait->clock = nullptr;
    if (!wait->gone) {
        wait->gone = true;
        goBack();
    }
    if (wait->answered) delete wait;
}

void onPaintedBeforeBack(GdkFrameClock*, gpointer data)
{
    auto* wait = static_cast<BackWait*>(data);
    if (++wait->paints >= kPaintsBeforeBack) backOnce(wait);
    else gtk_widget_queue_draw(GTK_WIDGET(s_host.view));
}

void onDrawnBeforeBack(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value) g_object_unref(value);
    auto* wait = static_cast<BackWait*>(data);
    wait->answered = true;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(s_host.view));
    if (wait->gone || error || !clock) {
        if (error) g_error_free(error);
        backOnce(wait);
        return;
    }
    wait->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
    wait->painting = g_signal_connect(clock, "after-paint", G_CALLBACK(onPaintedBeforeBack), wait);
    gtk_widget_queue_draw(GTK_WIDGET(s_host.view));
}

gboolean backAfterWaiting(gpointer data)
{
    auto* wait = static_cast<BackWait*>(data);
    wait->timer = 0;
    backOnce(wait);
    return G_SOURCE_REMOVE;
}

void backOnceDrawn()
{
    auto* wait = new BackWait;
    wait->timer = g_timeout_add(kDrawnBeforeBackMs, backAfterWaiting, wait);
    webkit_web_view_call_async_javascript_function(s_host.view, kDrawnBeforeBack, -1, nullptr, "marmot-probe", nullptr,
                                                   nullptr, onDrawnBeforeBack, wait);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        s_host.failedThisLoad = false;
        send({"started", uriOf(view)});
        s_host.room.loadStarted();
        break;
    case WEBKIT_LOAD_COMMITTED: {
        WebKitBackForwardListItem* entry =
            webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view));
        if (entry) g_object_ref(entry);
        if (s_host.leftEntry) g_object_unref(s_host.leftEntry);
        s_host.leftEntry = s_host.shownEntry;
        s_host.shownEntry = entry;
        sendHistory();
        s_host.room.loadCommitted();
        break;
    }
    case WEBKIT_LOAD_FINISHED:
        sendHistory();
        if (!s_host.failedThisLoad) send({"finished", uriOf(view)});
        s_host.room.loadEnded();
        break;
    default: break;
    }
}

gboolean giveBackLeftPage(gpointer)
{
    if (s_host.leftEntry) webkit_web_view_go_to_back_forward_list_item(s_host.view, s_host.leftEntry);
    return G_SOURCE_REMOVE;
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer)
{
    s_host.failedThisLoad = true;
    // The history first: a back that failed left the page where it was.
    sendHistory();
    send({"failed", uri ? uri : ""});
    // The page keeps what it shows: no error page. An address the engine
    // itself will not load (a redirect to another scheme than http and https,
    // a port it keeps pages from) is refused as ours are, which have said so
    // already; a redirect to data: has put an empty page in the page's place
    // by then, and the page the player was on comes back.
    const bool policy = error && error->domain == WEBKIT_POLICY_ERROR;
    const bool ours = policy && error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE;
    const bool restrictedPort = policy && error->code == WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT;
    const bool engineRefused = !ours && ((uri && *uri && !isWebAddress(uri)) || restrictedPort);
    if (engineRefused) {
        send({"refused", uri ? uri : ""});
        if (event == WEBKIT_LOAD_COMMITTED && s_host.leftEntry) g_idle_add(giveBackLeftPage, nullptr);
    }
    return TRUE;
}

gboolean loadLater(gpointer request)
{
    webkit_web_view_load_request(s_host.view, WEBKIT_URI_REQUEST(request));
    g_object_unref(request);
    return G_SOURCE_REMOVE;
}

// A navigation the page cannot make in place (a new window, a scheme not of
// the web): a web page the player's tap asked for takes the one page's place,
// once the engine has done with its decision; a desktop address he chose goes
// to the desktop; anything else is refused.
void openHere(WebKitURIRequest* request, bool player)
{
    const char* uri = webkit_uri_request_get_uri(request);
    if (player && isWebAddress(uri)) {
        g_idle_add(loadLater, g_object_ref(request));
    } else if (player && isDesktopAddress(uri)) {
        send({"external", uri});
    } else {
        send({"refused", uri ? uri : ""});
    }
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Nothing is saved: what the view cannot show is not downloaded, and
        // a page the player asked for that is such a file says so.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_ignore(decision);
            if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
                const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
                send({"refused", uri ? uri : ""});
            }
            return TRUE;
        }
        return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (isWebAddress(webkit_uri_request_get_uri(request)) && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    webkit_policy_decision_ignore(decision);
    openHere(request, webkit_navigation_action_is_user_gesture(action));
    return TRUE;
}

// A script's new window. There is one page here: a window the player's tap
// asked for opens its page in its place, as a link to a new window does;
// the script gets no window of its own. One no tap asked for is refused.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer)
{
    openHere(webkit_navigation_action_get_request(action), webkit_navigation_action_is_user_gesture(action));
    return nullptr;
}

gboolean onRefuse(WebKitWebView*, gpointer, gpointer)
{
    return TRUE;
}

// Every download, whatever starts it (a link's download attribute, a
// script's click on one, an attachment), ends here: it is cancelled before
// the engine has chosen a file for it, so no file of the player's is
// written, replaced or removed, and it is refused as a link is.
gboolean onDownloadDestination(WebKitDownload* download, gchar*, gpointer)
{
    webkit_download_cancel(download);
    return TRUE;
}

void onDownload(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDownloadDestination), nullptr);
    webkit_download_cancel(download);
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    send({"refused", uri ? uri : ""});
}

gboolean onPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    webkit_permission_request_deny(request);
    return TRUE;
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    return TRUE;
}

void onCrashed(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer)
{
    // The view is dead until the client reloads it or goes back: nothing of
    // the room's may wait on its page.
    s_host.room.pageGone();
    send({"crashed", reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory" : "crashed"});
}

gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer)
{
    const std::string host = hostOf(webkit_web_view_get_uri(view));
    const char* kind = "alert";
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: kind = "confirm"; break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: kind = "prompt"; break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: kind = "leave"; break;
    default: break;
    }
    // A leave question the player cancels keeps the page, and the back
    // that asked it never happens: the history is said again.
    const bool leaving = webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
    auto answered = [leaving](bool confirmed) {
        if (leaving && !confirmed) sendHistory();
    };
    // Handled in any case: one not shown answers as cancelled.
    if (s_host.room.showDialog(dialog, host, answered)) {
        send({"dialog", kind, host});
    } else {
        answered(false);
    }
    return TRUE;
}

gboolean onOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*, gpointer)
{
    if (!s_host.room.showOptions(menu)) webkit_option_menu_close(menu);
    return TRUE;
}

void onLinkRefused(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer)
{
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    send({"refused", text ? text : ""});
    g_free(text);
}

struct Evaluation {
    std::string id;
};

void onEvaluated(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* evaluation = static_cast<Evaluation*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::string text;
    if (value) {
        // As the platform's web views answer: a script's value as text, nothing
        // for undefined and null.
        if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
            char* chars = jsc_value_to_string(value);
            if (chars) text = chars;
            g_free(chars);
        }
        g_object_unref(value);
    }
    if (error) g_error_free(error);
    send({"result", evaluation->id, text});
    delete evaluation;
}

// The page takes the keyboard when it is clicked; X gives it back to the
// game's window when this window goes.
GdkFilterReturn takeFocusOnPress(GdkXEvent* xevent, GdkEvent*, gpointer)
{
    auto* event = static_cast<XEvent*>(xevent);
    if (event->type == ButtonPress && s_host.window && gtk_widget_get_realized(s_host.window)) {
        GdkWindow* own = gtk_widget_get_window(s_host.window);
        GdkDisplay* display = gdk_window_get_display(own);
        gdk_x11_display_error_trap_push(display);
        XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(own), RevertToParent, event->xbutton.time);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
    return GDK_FILTER_CONTINUE;
}

void place(int x, int y, int width, int height)
{
    if (width < 1 || height < 1) return;
    gtk_window_resize(GTK_WINDOW(s_host.window), width, height);
    GdkWindow* own = gtk_widget_get_window(s_host.window);
    GdkDisplay* display = gdk_window_get_display(own);
    gdk_x11_display_error_trap_push(display);
    XMoveResizeWindow(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(own), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    gdk_x11_display_error_trap_pop_ignored(display);
}

void handle(const std::vector<std::string>& f)
{
    const std::string& verb = f[0];
    if (verb == "load" && f.size() == 2) {
        if (!isWebAddress(f[1].c_str())) {
            send({"refused", f[1]});
            return;
        }
        s_host.room.closeAll();
        webkit_web_view_load_uri(s_host.view, f[1].c_str());
    } else if (verb == "reload") {
        s_host.room.closeAll();
        webkit_web_view_reload(s_host.view);
    } else if (verb == "back") {
        // A question of the page's goes with the page.
        s_host.room.closeAll();
        backOnceDrawn();
    } else if (verb == "agent" && f.size() == 2) {
        WebKitSettings* settings = webkit_web_view_get_settings(s_host.view);
        webkit_settings_set_user_agent(settings, f[1].empty() ? nullptr : f[1].c_str());
    } else if (verb == "eval" && f.size() == 3) {
        webkit_web_view_evaluate_javascript(s_host.view, f[2].c_str(), -1, nullptr, nullptr, nullptr, onEvaluated,
                                            new Evaluation{f[1]});
    } else if (verb == "geometry" && f.size() == 6) {
        const int x = std::atoi(f[1].c_str());
        const int y = std::atoi(f[2].c_str());
        const int w = std::atoi(f[3].c_str());
        const int h = std::atoi(f[4].c_str());
        const double zoom = std::strtod(f[5].c_str(), nullptr);
        place(x, y, w, h);
        if (zoom > 0.1 && zoom < 20) {
            webkit_web_view_set_zoom_level(s_host.view, zoom);
            s_host.room.setScale(w, h, zoom);
        }
    } else if (verb == "show" && f.size() == 2) {
        const bool show = f[1] == "1";
        // The game's window may be gone already (the game closes the page
        // and then its window, and this program may be slow to read): this
        // window went with it, and the server's complaint is no fault here.
        GdkDisplay* display = gtk_widget_get_display(s_host.window);
        gdk_x11_display_error_trap_push(display);
        if (show && !s_host.shown) gtk_widget_show_all(s_host.window);
        if (!show && s_host.shown) gtk_widget_hide(s_host.window);
        gdk_x11_display_error_trap_pop_ignored(display);
        s_host.shown = show;
        s_host.room.setShown(show);
    } else if (verb == "busy" && f.size() == 4 && f[1] == "1") {
        s_host.room.showBusy(std::atoi(f[2].c_str()), std::atoi(f[3].c_str()), [] { send({"painted"}); });
    } else if (verb == "busy" && f.size() == 2 && f[1] == "0") {
        s_host.room.hideBusy();
    } else if (verb == "toast" && f.size() == 2) {
        s_host.room.toast(f[1]);
    } else if (verb == "bounces" && f.size() == 2) {
        webkit_user_content_manager_remove_all_style_sheets(s_host.content);
        if (f[1] == "0") {
            WebKitUserStyleSheet* sheet =
                webkit_user_style_sheet_new(kNoBounce, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
            webkit_user_content_manager_add_style_sheet(s_host.content, sheet);
            webkit_user_style_sheet_unref(sheet);
        }
    }
}

gboolean onSocket(gint fd, GIOCondition, gpointer)
{
    char buffer[16384];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n == 0 || (n < 0 && errno != EINTR)) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    if (n > 0) s_host.wire.feed(buffer, static_cast<size_t>(n));
    std::vector<std::string> fields;
    while (s_host.wire.next(fields)) {
        if (!fields.empty() && !s_host.windowGone) handle(fields);
    }
    return G_SOURCE_CONTINUE;
}

WebKitWebView* makeView()
{
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // The engine's own process sandbox: its web processes see none of the
    // player's files.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    g_signal_connect(context, "download-started", G_CALLBACK(onDownload), nullptr);

    WebKitSettings* settings = webkit_settings_new();
    // Every window a script asks for comes to the create handler, which
    // tells a tap's from a script's own.
    g_object_set(settings, "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", TRUE,
                 "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
                 "enable-write-console-messages-to-stdout", FALSE, nullptr);

    s_host.content = webkit_user_content_manager_new();
    WebKitUserScript* guard = webkit_user_script_new(kLinkGuard, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(s_host.content, guard);
    webkit_user_script_unref(guard);
    g_signal_connect(s_host.content, "script-message-received::marmotRefused", G_CALLBACK(onLinkRefused), nullptr);
    webkit_user_content_manager_register_script_message_handler(s_host.content, "marmotRefused");

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                              "user-content-manager", s_host.content, nullptr));
    g_object_unref(settings);
    g_object_unref(context);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(onCreate), nullptr);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(onRefuse), nullptr);
    g_signal_connect(view, "print", G_CALLBACK(onRefuse), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(onPermission), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(onCrashed), nullptr);
    g_signal_connect(view, "script-dialog", G_CALLBACK(onScriptDialog), nullptr);
    g_signal_connect(view, "show-option-menu", G_CALLBACK(onOptionMenu), nullptr);
    return view;
}

// X errors. Windows go at any moment here: the game closes the page and
// then its window, or quits, while requests of ours (the toolkit's, the
// engine's) about them are on their way, and the server answers about a
// window (or a drawable, a picture of one) it no longer knows; that says
// nothing about us. The toolkit ends the program on any error none of its
// traps expects, whenever it comes: one trap of its own, pushed at the start
// and never left, takes every error the others do not. It is looked at once
// a second: an error of another kind than a window gone, while our window
// stands, is told once for its kind; none ends the program.
void tellXError(Display* display, int code)
{
    if (code == Success || code == BadWindow || code == BadDrawable || s_host.windowGone) return;
    static std::vector<int> told;
    for (int known : told) {
        if (known == code) return;
    }
    if (told.size() < 64) told.push_back(code);
    char text[128] = "";
    XGetErrorText(display, code, text, sizeof text);
    std::fprintf(stderr, "marmot-webview: X error \"%s\" (%d); carried on\n", text, code);
}

// Under the trap, for anything that sets its own handler and gives back ours.
int onXError(Display* display, XErrorEvent* error)
{
    tellXError(display, error->error_code);
    return 0;
}

gboolean lookAtXErrors(gpointer data)
{
    auto* display = static_cast<GdkDisplay*>(data);
    const int code = gdk_x11_display_error_trap_pop(display);
    gdk_x11_display_error_trap_push(display);
    tellXError(GDK_DISPLAY_XDISPLAY(display), code);
    return G_SOURCE_CONTINUE;
}

// Our window went with the game's window (the game closed it or quit). The
// toolkit would take the widgets down over windows that no longer exist:
// they stay as they are, and the program ends as it does at the socket's
// end.
gboolean onWindowGone(GtkWidget*, GdkEvent*, gpointer)
{
    if (!s_host.windowGone) {
        s_host.windowGone = true;
        gtk_main_quit();
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long parent = 0;
    int fd = -1;
    const char* caches = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--parent") == 0) parent = std::strtoul(argv[i + 1], nullptr, 0);
        if (std::strcmp(argv[i], "--fd") == 0) fd = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--caches") == 0) caches = argv[i + 1];
    }
    if (!parent || fd < 0) {
        std::fprintf(stderr, "usage: marmot-webview --parent <X window id> --fd <socket> [--caches <folder>]\n");
        return 2;
    }
    // What the libraries under the page keep between runs (the GL driver's
    // shaders, the media framework's list of plug-ins, and without a
    // session's runtime folder the settings' and the sandbox's notes) goes
    // into the game's own caches, set before any of them starts and
    // inherited by the engine's processes: nothing is written into the
    // player's home.
    if (caches && *caches) {
        g_mkdir_with_parents(caches, 0700);
        g_setenv("XDG_CACHE_HOME", caches, TRUE);
    }
    // The page sits in an X window; its size is given in that window's pixels
    // and the page's scale by the zoom.
    gdk_set_allowed_backends("x11");
    g_setenv("GDK_SCALE", "1", TRUE);
    g_setenv("GDK_DPI_SCALE", "1", TRUE);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "marmot-webview: no X display\n");
        return 3;
    }
    s_host.fd = fd;
    GdkDisplay* screenDisplay = gdk_display_get_default();
    XSetErrorHandler(onXError);
    gdk_x11_display_error_trap_push(screenDisplay);
    g_timeout_add_seconds(1, lookAtXErrors, screenDisplay);

    s_host.view = makeView();
    s_host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(s_host.window), FALSE);
    // The page's white, not the toolkit's grey, before the page first draws.
    gtk_style_context_add_class(gtk_widget_get_style_context(s_host.window), "marmot-page");
    gtk_window_set_default_size(GTK_WINDOW(s_host.window), 1, 1);
    gtk_container_add(GTK_CONTAINER(s_host.window), s_host.room.build(s_host.view));
    gtk_widget_realize(s_host.window);
    GdkWindow* own = gtk_widget_get_window(s_host.window);
    GdkDisplay* display = gdk_window_get_display(own);
    // Inside the game's window before it is ever mapped, so no window manager
    // takes it for a window of its own.
    gdk_x11_display_error_trap_push(display);
    XReparentWindow(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(own), parent, 0, 0);
    if (gdk_x11_display_error_trap_pop(display)) {
        // Gone before the page could show: the game closed it, or quit.
        std::fprintf(stderr, "marmot-webview: no window %lu to show the page in\n", parent);
        return 0;
    }
    g_signal_connect(s_host.window, "destroy-event", G_CALLBACK(onWindowGone), nullptr);
    gdk_window_add_filter(nullptr, takeFocusOnPress, nullptr);
    s_host.room.setDrawnObserver([](bool drawn) { send({"drawn", drawn ? "1" : "0"}); });

    g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onSocket, nullptr);
    send({"ready"});
    gtk_main();
    if (s_host.shownEntry) g_object_unref(s_host.shownEntry);
    if (s_host.leftEntry) g_object_unref(s_host.leftEntry);
    return 0;
}
