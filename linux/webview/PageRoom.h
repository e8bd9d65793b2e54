#pragma once
// What the web view process shows over the page, inside the page's own room
// (its window, under the game's bar), laid out in the page's points and
// scaled as the page is: the busy indicator until the page has first painted,
// the same indicator over the page while a later load waits for its page,
// the page's own dialogs (alert, confirm, prompt, headed by the page's host,
// and the question before the page is left), its select lists, and short
// notes. A dialog or a list
// dims the page and takes the pointer until it is answered; a page that has
// taken the old one's place but has not drawn itself yet takes no input; a
// note takes nothing.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

class PageRoom {
public:
    PageRoom() = default;
    PageRoom(const PageRoom&) = delete;
    PageRoom& operator=(const PageRoom&) = delete;

    // The widget that holds the view with the room's layers over it.
    GtkWidget* build(WebKitWebView* view);
    // The room's size in window pixels and the pixels of a point.
    void setScale(int width, int height, double pixelsPerPoint);

    // The busy indicator, its centre in window pixels, over a white page
    // until the page's load has ended and the page has drawn itself (while
    // the window shows); `painted` runs once it has.
    void showBusy(int x, int y, std::function<void()> painted);
    void hideBusy();

    // The page's loads as the view reports them: started, its page in the
    // old one's place (not drawn yet), ended (finished or failed). A load
    // that waits a moment for its page shows the indicator over the page
    // drawn, until its own page has drawn itself.
    void loadStarted();
    void loadCommitted();
    void loadEnded();
    // Whether the window shows the page.
    void setShown(bool shown);
    // The page's engine ended: nothing waits on its page.
    void pageGone();
    // Told whenever the page shown comes to take input (it has drawn itself)
    // or stops (another has taken its place).
    void setDrawnObserver(std::function<void(bool drawn)> observer) { m_drawnObserver = std::move(observer); }

    // The page's dialog, answered in the room; false when it cannot be shown.
    // `answered` runs with the answer once it is given.
    bool showDialog(WebKitScriptDialog* dialog, const std::string& host, std::function<void(bool confirmed)> answered);
    // The page's select list; false when it cannot be shown.
    bool showOptions(WebKitOptionMenu* menu);
    // Ends an open dialog (as cancelled) and list: the page goes elsewhere.
    void closeAll();
    bool isAsking() const { return m_dialog != nullptr || m_menu != nullptr; }

    // A short note that goes by itself.
    void toast(const std::string& text);

private:
    // Makes the sheet: a box centred in the room, `widthPoints` wide at most
    // (less the room's sides); its width in pixels.
    int newSheet(double widthPoints);

    struct Probe {
        PageRoom* room;
        unsigned number;
    };

    static gboolean drawBusy(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean drawSign(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean holdInput(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean tickBusy(GtkWidget* widget, GdkFrameClock* clock, gpointer self);
    static gboolean tickAnnounce(GtkWidget* widget, GdkFrameClock* clock, gpointer self);
    static void probed(GObject* source, GAsyncResult* result, gpointer probe);
    static void pinged(GObject* source, GAsyncResult* result, gpointer probe);
    static gboolean probeTooLong(gpointer self);
    static gboolean signDue(gpointer self);
    static gboolean toastDone(gpointer self);
    static void answered(GtkWidget* button, gpointer self);
    static void entryActivated(GtkEntry* entry, gpointer self);
    static gboolean shadeKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static gboolean shadePressed(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static void showChosen(GtkWidget* row, GdkRectangle* place, gpointer);
    static void optionChosen(GtkListBox* list, GtkListBoxRow* row, gpointer self);
    static void menuClosedByPage(WebKitOptionMenu* menu, gpointer self);

    void applyStyle();
    // The game's red indicator, turning, at its place in the room.
    void indicatorCentre(double& x, double& y) const;
    void drawIndicator(cairo_t* cr) const;
    // Shows, hides and draws the indicator's layer as the loads stand.
    void updateBusy();
    // Asks the page whether it has drawn, when something waits for that.
    void probeIfWanted();
    void stopProbe();
    void setUndrawn(bool undrawn);
    // The page has drawn itself (or was given long enough).
    void drawn();
    void painted();
    void answerDialog(bool confirmed);
    void closeMenu(bool tellPage);
    void clearSheet();
    GtkWidget* addButton(GtkWidget* row, const char* text, bool confirms);
    int points(double value) const;

    WebKitWebView* m_view = nullptr;
    GtkWidget* m_overlay = nullptr;
    GtkCssProvider* m_css = nullptr;
    int m_width = 1;
    int m_height = 1;
    double m_scale = 1;

    GtkWidget* m_busy = nullptr;
    int m_busyX = 0;
    int m_busyY = 0;
    // The client has placed the indicator; until then it is in the room's middle.
    bool m_busyPlaced = false;
    bool m_busyWanted = false;
    // The loads: one runs; it has put its page in the old one's place; that
    // page has not drawn itself yet; the last one has ended.
    bool m_loading = false;
    bool m_committed = false;
    bool m_undrawn = false;
    std::function<void(bool)> m_drawnObserver;
    bool m_ended = false;
    bool m_shown = false;
    // The load has waited long enough for the indicator, which shows now.
    bool m_signDue = false;
    bool m_signShown = false;
    guint m_signTimer = 0;
    guint m_signTick = 0;
    bool m_probing = false;
    // Which probe the answers may end: an answer of an earlier one ends nothing.
    unsigned m_probe = 0;
    guint m_probeTimer = 0;
    // The probe's wait: when it began (after the load's end), and whether a
    // ping asked since the last look has not been answered.
    gint64 m_probeSince = 0;
    bool m_pinging = false;
    guint m_tick = 0;
    std::function<void()> m_painted;
    std::function<void()> m_announce;
    int m_announceTicks = 0;
    guint m_announceTick = 0;

    GtkWidget* m_shade = nullptr;
    GtkWidget* m_sheet = nullptr;
    WebKitScriptDialog* m_dialog = nullptr;
    std::function<void(bool)> m_dialogAnswered;
    GtkWidget* m_entry = nullptr;
    WebKitOptionMenu* m_menu = nullptr;
    gulong m_menuClosed = 0;
    std::vector<int> m_optionIndexes;

    GtkWidget* m_toast = nullptr;
    guint m_toastTimer = 0;
};
