#include "linux/webview/PageRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Asked of the page in a world of our own, where its scripts cannot answer
// for it: two animation frames have passed once the page has drawn one.
const char* const kPaintProbe =
    "return new Promise(function (done) {"
    " requestAnimationFrame(function () { requestAnimationFrame(function () { done(true); }); }); });";
const char* const kProbeWorld = "marmot-probe";
// A page too busy to draw still shows. Too busy is told apart from a slow
// machine by a ping, which only a page whose scripts never yield leaves
// unanswered: a look this often, and a page that answers but does not draw
// shows at the latest after the limit (below the time anyone waits for it).
const guint kProbeLookMs = 5000;
const gint64 kProbeLimitUs = 20 * G_USEC_PER_SEC;
const char* const kPing = "return true;";
// A load that waits this long for its page shows the indicator.
const guint kSignMs = 300;
const guint kToastMs = 2000;

// The page's points: the room's boxes as the phone's alerts and lists are.
const double kDialogWidth = 270;
const double kListWidth = 280;
const double kSideRoom = 16;
const double kRowHeight = 44;

const char* const kLeaveQuestion = "要离开这个页面吗？";
const char* const kLeaveWarning = " 上填写的内容可能不会保存。";

// A script of ours has ended: what it answered (or the error) is not read.
void endScript(GObject* source, GAsyncResult* result)
{
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
}

void keepHidden(GtkWidget* widget)
{
    gtk_widget_set_no_show_all(widget, TRUE);
    gtk_widget_hide(widget);
}

GtkWidget* label(const std::string& text, const char* styleClass)
{
    GtkWidget* widget = gtk_label_new(text.c_str());
    gtk_style_context_add_class(gtk_widget_get_style_context(widget), styleClass);
    gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(widget), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_justify(GTK_LABEL(widget), GTK_JUSTIFY_CENTER);
    // Its width is the box's, not its text's in one line.
    gtk_label_set_max_width_chars(GTK_LABEL(widget), 1);
    return widget;
}

// A wrapped label as tall as its lines at `width` pixels: GTK would measure
// it at another width than the one it gets.
int fitLines(GtkWidget* label, int width)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(label, gtk_label_get_text(GTK_LABEL(label)));
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    gtk_widget_set_size_request(label, width, h);
    return h;
}

} // namespace

int PageRoom::points(double value) const
{
    return std::max(1, static_cast<int>(std::lround(value * m_scale)));
}

GtkWidget* PageRoom::build(WebKitWebView* view)
{
    m_view = view;
    m_overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(m_overlay), GTK_WIDGET(view));
    g_signal_connect_after(view, "draw", G_CALLBACK(drawSign), this);
    // Before the view's own handlers: while a load waits for its page and
    // until that page has drawn itself, no page hears anything.
    for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event",
                               "touch-event", "key-press-event", "key-release-event"}) {
        g_signal_connect(view, signal, G_CALLBACK(holdInput), this);
    }

    m_busy = gtk_drawing_area_new();
    g_signal_connect(m_busy, "draw", G_CALLBACK(drawBusy), this);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_busy);
    keepHidden(m_busy);

    m_shade = gtk_event_box_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(m_shade), "marmot-shade");
    gtk_widget_add_events(m_shade, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
    g_signal_connect(m_shade, "button-press-event", G_CALLBACK(shadePressed), this);
    g_signal_connect(m_shade, "key-press-event", G_CALLBACK(shadeKey), this);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_shade);
    keepHidden(m_shade);

    m_toast = gtk_label_new("");
    gtk_style_context_add_class(gtk_widget_get_style_context(m_toast), "marmot-toast");
    gtk_label_set_line_wrap(GTK_LABEL(m_toast), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(m_toast), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_justify(GTK_LABEL(m_toast), GTK_JUSTIFY_CENTER);
    gtk_widget_set_halign(m_toast, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(m_toast, GTK_ALIGN_END);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_toast);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(m_overlay), m_toast, TRUE);
    keepHidden(m_toast);

    m_css = gtk_css_provider_new();
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(m_css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    applyStyle();
    return m_overlay;
}

void PageRoom::setScale(int width, int height, double pixelsPerPoint)
{
    if (width < 1 || height < 1 || !(pixelsPerPoint > 0)) return;
    const bool changed = width != m_width || height != m_height || std::fabs(pixelsPerPoint - m_scale) > 1e-4;
    m_width = width;
    m_height = height;
    m_scale = pixelsPerPoint;
    if (!changed) return;
    applyStyle();
    gtk_widget_set_margin_bottom(m_toast, m_height / 4);
    gtk_widget_set_margin_start(m_toast, points(kSideRoom));
    gtk_widget_set_margin_end(m_toast, points(kSideRoom));
}

void PageRoom::applyStyle()
{
    char css[2048];
    std::snprintf(css, sizeof css,
                  ".marmot-page { background-color: #ffffff; }\n"
                  ".marmot-shade { background-color: rgba(0, 0, 0, 0.4); }\n"
                  ".marmot-box { background-color: #ffffff; border-radius: %dpx; }\n"
                  ".marmot-title { font-weight: bold; font-size: %dpx; color: #000000; }\n"
                  ".marmot-message { font-size: %dpx; color: #000000; }\n"
                  ".marmot-box button { font-size: %dpx; color: #1e64dc; min-height: %dpx; padding: 0;"
                  " background-image: none; background-color: transparent; border: none; border-radius: 0;"
                  " box-shadow: none; text-shadow: none; -gtk-icon-shadow: none; outline-color: transparent; }\n"
                  ".marmot-box button label { color: #1e64dc; }\n"
                  ".marmot-box button.marmot-second { border-left: 1px solid #d0d0d0; }\n"
                  ".marmot-box button:active { background-color: rgba(0, 0, 0, 0.08); }\n"
                  ".marmot-box separator { background-color: #d0d0d0; min-height: 1px; min-width: 1px; }\n"
                  ".marmot-box entry { font-size: %dpx; min-height: %dpx; }\n"
                  ".marmot-box list, .marmot-box row, .marmot-box viewport, .marmot-box scrolledwindow"
                  " { background-color: transparent; }\n"
                  ".marmot-option { font-size: %dpx; color: #000000; min-height: %dpx; }\n"
                  ".marmot-chosen { color: #1e64dc; font-weight: bold; }\n"
                  ".marmot-disabled { color: #b4b4b4; }\n"
                  ".marmot-group { font-size: %dpx; color: #808080; font-weight: bold; min-height: %dpx; }\n"
                  ".marmot-toast { background-color: #000000; color: #ffffff; font-weight: bold; font-size: %dpx;"
                  " border-radius: %dpx; padding: %dpx %dpx; }\n",
                  points(13), points(17), points(13), points(17), points(kRowHeight), points(15), points(30),
                  points(16), points(kRowHeight), points(13), points(28), points(16), points(5), points(10),
                  points(20));
    gtk_css_provider_load_from_data(m_css, css, -1, nullptr);
}

// --- The busy indicator ---------------------------------------------------

void PageRoom::showBusy(int x, int y, std::function<void()> painted)
{
    m_busyX = x;
    m_busyY = y;
    m_busyPlaced = true;
    m_painted = std::move(painted);
    m_busyWanted = true;
    updateBusy();
    probeIfWanted();
}

void PageRoom::hideBusy()
{
    m_busyWanted = false;
    // A probe may still be wanted: the page shown has not drawn itself.
    if (!m_undrawn) stopProbe();
    updateBusy();
}

void PageRoom::loadStarted()
{
    m_loading = true;
    m_committed = false;
    m_ended = false;
    m_signDue = false;
    if (m_signTimer) g_source_remove(m_signTimer);
    m_signTimer = g_timeout_add(kSignMs, signDue, this);
    updateBusy();
}

void PageRoom::loadCommitted()
{
    m_committed = true;
    setUndrawn(true);
    // What an earlier probe answers is about the page that has gone.
    stopProbe();
    updateBusy();
    probeIfWanted();
}

void PageRoom::loadEnded()
{
    m_loading = false;
    m_ended = true;
    updateBusy();
    probeIfWanted();
}

void PageRoom::setShown(bool shown)
{
    m_shown = shown;
    probeIfWanted();
}

void PageRoom::pageGone()
{
    closeAll();
    m_busyWanted = false;
    m_loading = false;
    m_committed = false;
    setUndrawn(false);
    m_ended = false;
    stopProbe();
    updateBusy();
}

gboolean PageRoom::signDue(gpointer self)
{
    auto* room = static_cast<PageRoom*>(self);
    room->m_signTimer = 0;
    room->m_signDue = true;
    room->updateBusy();
    return G_SOURCE_REMOVE;
}

void PageRoom::updateBusy()
{
    const bool waiting = (m_loading && !m_committed) || m_undrawn;
    if (!waiting && m_signTimer) {
        g_source_remove(m_signTimer);
        m_signTimer = 0;
    }
    // Before the first paint, a layer over the view: the page's white.
    if (m_busyWanted) {
        gtk_widget_show(m_busy);
        if (!m_tick) m_tick = gtk_widget_add_tick_callback(m_busy, tickBusy, this, nullptr);
        gtk_widget_queue_draw(m_busy);
    } else {
        if (m_tick) gtk_widget_remove_tick_callback(m_busy, m_tick);
        m_tick = 0;
        gtk_widget_hide(m_busy);
    }
    // Later, the indicator is drawn on the view itself: a layer over it
    // would keep the engine's new frames from the window.
    const bool sign = !m_busyWanted && m_signDue && waiting;
    if (sign == m_signShown) return;
    m_signShown = sign;
    if (sign && !m_signTick) m_signTick = gtk_widget_add_tick_callback(GTK_WIDGET(m_view), tickBusy, this, nullptr);
    if (!sign && m_signTick) {
        gtk_widget_remove_tick_callback(GTK_WIDGET(m_view), m_signTick);
        m_signTick = 0;
    }
    gtk_widget_queue_draw(GTK_WIDGET(m_view));
}

void PageRoom::probeIfWanted()
{
    if (!m_shown || !(m_undrawn || (m_busyWanted && m_ended))) return;
    if (!m_probing) {
        m_probing = true;
        m_probe++;
        webkit_web_view_call_async_javascript_function(m_view, kPaintProbe, -1, nullptr, kProbeWorld, nullptr,
                                                       nullptr, probed, new Probe{this, m_probe});
    }
    // Once its load has ended, a page too busy to draw still shows after a
    // while; one whose server has stalled waits for it.
    if (m_ended && !m_probeTimer) {
        m_probeSince = g_get_monotonic_time();
        m_probeTimer = g_timeout_add(kProbeLookMs, probeTooLong, this);
    }
}

void PageRoom::setUndrawn(bool undrawn)
{
    if (undrawn == m_undrawn) return;
    m_undrawn = undrawn;
    if (m_drawnObserver) m_drawnObserver(!undrawn);
}

void PageRoom::stopProbe()
{
    m_probing = false;
    m_pinging = false;
    m_probe++;
    if (m_probeTimer) g_source_remove(m_probeTimer);
    m_probeTimer = 0;
}

void PageRoom::probed(GObject* source, GAsyncResult* result, gpointer data)
{
    endScript(source, result);
    // Answered or not (the page went elsewhere, its process ended), the
    // probe is over, when it is still the one the room waits for.
    auto* probe = static_cast<Probe*>(data);
    PageRoom* room = probe->room;
    const bool current = room->m_probing && probe->number == room->m_probe;
    delete probe;
    if (current) room->drawn();
}

void PageRoom::pinged(GObject* source, GAsyncResult* result, gpointer data)
{
    endScript(source, result);
    auto* ping = static_cast<Probe*>(data);
    PageRoom* room = ping->room;
    if (ping->number == room->m_probe) room->m_pinging = false;
    delete ping;
}

gboolean PageRoom::probeTooLong(gpointer self)
{
    // Runs only while a probe waits: stopProbe removes it.
    auto* room = static_cast<PageRoom*>(self);
    // The page left the last ping unanswered, or has had its time: it shows
    // as it stands. A page that answers is only slow to draw (a loaded
    // machine) and is waited for.
    if (room->m_pinging || g_get_monotonic_time() - room->m_probeSince >= kProbeLimitUs) {
        room->m_probeTimer = 0;
        room->drawn();
        return G_SOURCE_REMOVE;
    }
    room->m_pinging = true;
    webkit_web_view_call_async_javascript_function(room->m_view, kPing, -1, nullptr, kProbeWorld, nullptr, nullptr,
                                                   pinged, new Probe{room, room->m_probe});
    return G_SOURCE_CONTINUE;
}

void PageRoom::drawn()
{
    stopProbe();
    setUndrawn(false);
    if (m_busyWanted && m_ended) {
        painted();
        return;
    }
    updateBusy();
    probeIfWanted();
}

void PageRoom::painted()
{
    m_announce = std::move(m_painted);
    m_painted = nullptr;
    hideBusy();
    // Said once the window has drawn the page where the indicator was: two
    // frames of ours, then the X server has had all of it.
    m_announceTicks = 2;
    if (!m_announceTick) m_announceTick = gtk_widget_add_tick_callback(m_overlay, tickAnnounce, this, nullptr);
    gtk_widget_queue_draw(m_overlay);
}

gboolean PageRoom::tickAnnounce(GtkWidget* widget, GdkFrameClock*, gpointer self)
{
    auto* room = static_cast<PageRoom*>(self);
    if (--room->m_announceTicks > 0) {
        gtk_widget_queue_draw(widget);
        return G_SOURCE_CONTINUE;
    }
    room->m_announceTick = 0;
    gdk_display_sync(gtk_widget_get_display(widget));
    std::function<void()> done = std::move(room->m_announce);
    room->m_announce = nullptr;
    if (done) done();
    return G_SOURCE_REMOVE;
}

gboolean PageRoom::tickBusy(GtkWidget* widget, GdkFrameClock*, gpointer)
{
    gtk_widget_queue_draw(widget);
    return G_SOURCE_CONTINUE;
}

void PageRoom::indicatorCentre(double& x, double& y) const
{
    x = m_busyPlaced ? m_busyX : m_width / 2.0;
    y = m_busyPlaced ? m_busyY : m_height / 2.0;
}

void PageRoom::drawIndicator(cairo_t* cr) const
{
    double cx = 0;
    double cy = 0;
    indicatorCentre(cx, cy);
    const double step = std::floor(static_cast<double>(g_get_monotonic_time()) / 1e6 * 12);
    const double turn = std::fmod(step, 12) * (M_PI / 6);
    cairo_set_line_width(cr, 3 * m_scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int k = 0; k < 12; k++) {
        // The game turns its indicator clockwise on the screen.
        const double a = 2 * M_PI * k / 12 - turn;
        const double c = std::cos(a);
        const double s = -std::sin(a);
        cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.3 + 0.7 * k / 11);
        cairo_move_to(cr, cx + 8 * m_scale * c, cy + 8 * m_scale * s);
        cairo_line_to(cr, cx + 16 * m_scale * c, cy + 16 * m_scale * s);
        cairo_stroke(cr);
    }
}

gboolean PageRoom::drawBusy(GtkWidget*, cairo_t* cr, gpointer self)
{
    // The page's white with the game's red indicator where the game draws it.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    static_cast<PageRoom*>(self)->drawIndicator(cr);
    return TRUE;
}

gboolean PageRoom::drawSign(GtkWidget*, cairo_t* cr, gpointer self)
{
    auto* room = static_cast<PageRoom*>(self);
    if (!room->m_signShown) return FALSE;
    // On a disc of the page's white, so that it reads on any page.
    double cx = 0;
    double cy = 0;
    room->indicatorCentre(cx, cy);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_arc(cr, cx, cy, 22 * room->m_scale, 0, 2 * M_PI);
    cairo_fill(cr);
    room->drawIndicator(cr);
    return FALSE;
}

gboolean PageRoom::holdInput(GtkWidget*, GdkEvent*, gpointer self)
{
    // From a load's start: the engine may have put the new page in the old
    // one's place before we hear of it, and a tap meant for the page shown
    // would land on the one not yet drawn.
    auto* room = static_cast<PageRoom*>(self);
    return room->m_undrawn || (room->m_loading && !room->m_committed);
}

// --- Dialogs and lists ----------------------------------------------------

void PageRoom::clearSheet()
{
    if (m_sheet) gtk_widget_destroy(m_sheet);
    m_sheet = nullptr;
    m_entry = nullptr;
    m_optionIndexes.clear();
    gtk_widget_hide(m_shade);
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

GtkWidget* PageRoom::addButton(GtkWidget* row, const char* text, bool confirms)
{
    GtkWidget* button = gtk_button_new_with_label(text);
    gtk_widget_set_hexpand(button, TRUE);
    g_object_set_data(G_OBJECT(button), "marmot-confirms", GINT_TO_POINTER(confirms ? 1 : 0));
    g_signal_connect(button, "clicked", G_CALLBACK(answered), this);
    gtk_box_pack_start(GTK_BOX(row), button, TRUE, TRUE, 0);
    return button;
}

int PageRoom::newSheet(double widthPoints)
{
    const int width = std::min(points(widthPoints), m_width - 2 * points(kSideRoom));
    m_sheet = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_sheet), "marmot-box");
    gtk_widget_set_size_request(m_sheet, std::max(width, 1), -1);
    gtk_widget_set_halign(m_sheet, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(m_sheet, GTK_ALIGN_CENTER);
    return width;
}

bool PageRoom::showDialog(WebKitScriptDialog* dialog, const std::string& host,
                          std::function<void(bool confirmed)> answered)
{
    if (isAsking()) return false;
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    m_dialog = webkit_script_dialog_ref(dialog);
    m_dialogAnswered = std::move(answered);

    const int width = newSheet(kDialogWidth);

    // Headed by the host alone: the address's path and arguments (a signed
    // player's among them) are nobody's business here. The question before
    // the page is left says what it asks, as a browser's does, and not what
    // the page would have the player read.
    const bool leaving = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
    const std::string heading = leaving ? kLeaveQuestion : host;
    const std::string text = leaving ? host + kLeaveWarning : webkit_script_dialog_get_message(dialog);
    // Wrapped to the box's width, so each is as tall as its lines there.
    const int textWidth = std::max(1, width - 2 * points(16));
    GtkWidget* title = label(heading, "marmot-title");
    const int titleHeight = fitLines(title, textWidth);
    gtk_widget_set_margin_top(title, points(19));
    gtk_widget_set_margin_start(title, points(16));
    gtk_widget_set_margin_end(title, points(16));
    gtk_box_pack_start(GTK_BOX(m_sheet), title, FALSE, FALSE, 0);

    // A message taller than the room scrolls inside the box.
    GtkWidget* message = label(text, "marmot-message");
    const int lines = fitLines(message, textWidth);
    const int reserved = points(19 + 4 + 20 + kRowHeight) + titleHeight + (type == WEBKIT_SCRIPT_DIALOG_PROMPT ? points(42) : 0);
    const int room = std::max(points(40), m_height - 2 * points(24) - reserved);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scroller, -1, std::min(lines, room));
    gtk_widget_set_margin_top(scroller, points(4));
    gtk_widget_set_margin_start(scroller, points(16));
    gtk_widget_set_margin_end(scroller, points(16));
    gtk_widget_set_margin_bottom(scroller, points(20));
    gtk_container_add(GTK_CONTAINER(scroller), message);
    gtk_box_pack_start(GTK_BOX(m_sheet), scroller, FALSE, FALSE, 0);

    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        m_entry = gtk_entry_new();
        const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
        gtk_entry_set_text(GTK_ENTRY(m_entry), text ? text : "");
        gtk_widget_set_margin_start(m_entry, points(16));
        gtk_widget_set_margin_end(m_entry, points(16));
        gtk_widget_set_margin_bottom(m_entry, points(12));
        g_signal_connect(m_entry, "activate", G_CALLBACK(entryActivated), this);
        gtk_box_pack_start(GTK_BOX(m_sheet), m_entry, FALSE, FALSE, 0);
    }

    gtk_box_pack_start(GTK_BOX(m_sheet), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), FALSE, FALSE, 0);
    // The buttons share the row in equal halves, their titles in their
    // middles; the line between them is the second one's edge.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_set_homogeneous(GTK_BOX(row), TRUE);
    GtkWidget* confirm = nullptr;
    if (type == WEBKIT_SCRIPT_DIALOG_ALERT) {
        confirm = addButton(row, "确定", true);
    } else {
        addButton(row, "取消", false);
        confirm = addButton(row, "确定", true);
        gtk_style_context_add_class(gtk_widget_get_style_context(confirm), "marmot-second");
    }
    gtk_box_pack_start(GTK_BOX(m_sheet), row, FALSE, FALSE, 0);

    gtk_container_add(GTK_CONTAINER(m_shade), m_sheet);
    gtk_widget_show_all(m_sheet);
    gtk_widget_show(m_shade);
    gtk_widget_grab_focus(m_entry ? m_entry : confirm);
    return true;
}

void PageRoom::answered(GtkWidget* button, gpointer self)
{
    static_cast<PageRoom*>(self)->answerDialog(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "marmot-confirms")));
}

void PageRoom::entryActivated(GtkEntry*, gpointer self)
{
    static_cast<PageRoom*>(self)->answerDialog(true);
}

void PageRoom::answerDialog(bool confirmed)
{
    if (!m_dialog) return;
    WebKitScriptDialog* dialog = m_dialog;
    m_dialog = nullptr;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        // Cancelled, the page's prompt answers null.
        if (confirmed && m_entry) webkit_script_dialog_prompt_set_text(dialog, gtk_entry_get_text(GTK_ENTRY(m_entry)));
        break;
    default: break;
    }
    std::function<void(bool)> told = std::move(m_dialogAnswered);
    m_dialogAnswered = nullptr;
    clearSheet();
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    if (told) told(confirmed);
}

bool PageRoom::showOptions(WebKitOptionMenu* menu)
{
    if (isAsking()) return false;
    m_menu = WEBKIT_OPTION_MENU(g_object_ref(menu));
    m_menuClosed = g_signal_connect(menu, "close", G_CALLBACK(menuClosedByPage), this);

    newSheet(kListWidth);

    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller),
                                               std::max(points(kRowHeight), m_height - 2 * points(32)));
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_NONE);
    gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(list), TRUE);
    g_signal_connect(list, "row-activated", G_CALLBACK(optionChosen), this);
    GtkWidget* chosen = nullptr;
    const guint count = webkit_option_menu_get_n_items(menu);
    for (guint i = 0; i < count; i++) {
        WebKitOptionMenuItem* item = webkit_option_menu_get_item(menu, i);
        const bool group = webkit_option_menu_item_is_group_label(item);
        const bool enabled = webkit_option_menu_item_is_enabled(item);
        const bool selected = webkit_option_menu_item_is_selected(item);
        const char* text = webkit_option_menu_item_get_label(item);
        // One line, cut with "…" at the list's width.
        GtkWidget* name = gtk_label_new(text ? text : "");
        gtk_label_set_ellipsize(GTK_LABEL(name), PANGO_ELLIPSIZE_END);
        gtk_label_set_xalign(GTK_LABEL(name), 0);
        gtk_widget_set_hexpand(name, TRUE);
        gtk_widget_set_margin_start(name, points(webkit_option_menu_item_is_group_child(item) ? 28 : 16));
        gtk_widget_set_margin_end(name, points(16));
        GtkStyleContext* style = gtk_widget_get_style_context(name);
        gtk_style_context_add_class(style, group ? "marmot-group" : "marmot-option");
        if (selected) gtk_style_context_add_class(style, "marmot-chosen");
        if (!enabled && !group) gtk_style_context_add_class(style, "marmot-disabled");
        GtkWidget* row = gtk_list_box_row_new();
        gtk_container_add(GTK_CONTAINER(row), name);
        gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), !group && enabled);
        gtk_list_box_row_set_selectable(GTK_LIST_BOX_ROW(row), FALSE);
        gtk_list_box_insert(GTK_LIST_BOX(list), row, -1);
        m_optionIndexes.push_back(group ? -1 : static_cast<int>(i));
        if (selected && !chosen) chosen = row;
    }
    gtk_container_add(GTK_CONTAINER(scroller), list);
    // The list opens where the chosen option shows, once the rows have
    // their places.
    if (chosen) {
        g_object_set_data(G_OBJECT(chosen), "marmot-scroller", scroller);
        g_signal_connect(chosen, "size-allocate", G_CALLBACK(showChosen), nullptr);
    }
    gtk_box_pack_start(GTK_BOX(m_sheet), scroller, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(m_shade), m_sheet);
    gtk_widget_show_all(m_sheet);
    gtk_widget_show(m_shade);
    gtk_widget_grab_focus(chosen ? chosen : list);
    return true;
}

void PageRoom::showChosen(GtkWidget* row, GdkRectangle* place, gpointer)
{
    g_signal_handlers_disconnect_by_func(row, reinterpret_cast<gpointer>(showChosen), nullptr);
    auto* scroller = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(row), "marmot-scroller"));
    GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
    gtk_adjustment_clamp_page(scroll, place->y, place->y + place->height);
}

void PageRoom::optionChosen(GtkListBox*, GtkListBoxRow* row, gpointer self)
{
    auto* room = static_cast<PageRoom*>(self);
    const int at = gtk_list_box_row_get_index(row);
    if (!room->m_menu || at < 0 || at >= static_cast<int>(room->m_optionIndexes.size())) return;
    const int item = room->m_optionIndexes[static_cast<size_t>(at)];
    if (item < 0) return;
    webkit_option_menu_activate_item(room->m_menu, static_cast<guint>(item));
    room->closeMenu(true);
}

void PageRoom::menuClosedByPage(WebKitOptionMenu*, gpointer self)
{
    static_cast<PageRoom*>(self)->closeMenu(false);
}

void PageRoom::closeMenu(bool tellPage)
{
    if (!m_menu) return;
    WebKitOptionMenu* menu = m_menu;
    m_menu = nullptr;
    g_signal_handler_disconnect(menu, m_menuClosed);
    m_menuClosed = 0;
    clearSheet();
    if (tellPage) webkit_option_menu_close(menu);
    g_object_unref(menu);
}

gboolean PageRoom::shadePressed(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* room = static_cast<PageRoom*>(self);
    // Beside a list, the press puts it away; beside a dialog, nothing: the
    // page waits for its answer.
    if (room->m_menu && room->m_sheet) {
        // The press comes from whichever window is under it (the list's rows,
        // its scrolled content, the shade's own): where it is on the screen
        // says whether it is in the box, whose place is in the shade's window.
        int originX = 0;
        int originY = 0;
        gdk_window_get_origin(gtk_widget_get_window(room->m_shade), &originX, &originY);
        const double x = event->x_root - originX;
        const double y = event->y_root - originY;
        GtkAllocation box;
        gtk_widget_get_allocation(room->m_sheet, &box);
        const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        if (!inside) room->closeMenu(true);
    }
    return TRUE;
}

gboolean PageRoom::shadeKey(GtkWidget*, GdkEventKey* event, gpointer self)
{
    auto* room = static_cast<PageRoom*>(self);
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    if (room->m_dialog) room->answerDialog(false);
    if (room->m_menu) room->closeMenu(true);
    return TRUE;
}

void PageRoom::closeAll()
{
    answerDialog(false);
    closeMenu(true);
}

// --- Notes -----------------------------------------------------------------

void PageRoom::toast(const std::string& text)
{
    gtk_label_set_text(GTK_LABEL(m_toast), text.c_str());
    gtk_widget_show(m_toast);
    if (m_toastTimer) g_source_remove(m_toastTimer);
    m_toastTimer = g_timeout_add(kToastMs, toastDone, this);
}

gboolean PageRoom::toastDone(gpointer self)
{
    auto* room = static_cast<PageRoom*>(self);
    room->m_toastTimer = 0;
    gtk_widget_hide(room->m_toast);
    return G_SOURCE_REMOVE;
}
