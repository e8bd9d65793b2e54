#pragma once
// What the web view process shows over the page, inside the page's own room
// (its window, under the game's bar), laid out in the page's points and
// scaled as the page is: the busy indicator until the page has first painted,
// the page's own dialogs (alert, confirm, prompt, leaving the page) headed by
// the page's host, its select lists, and short notes. A dialog or a list
// dims the page and takes the pointer until it is answered; a note takes
// nothing.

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
    // until the page paints; `painted` runs once it has.
    void showBusy(int x, int y, std::function<void()> painted);
    void hideBusy();
    // The load has finished and the window shows: the indicator goes once
    // the page has drawn a frame.
    void pageMayPaint(bool finished, bool shown);

    // The page's dialog, answered in the room; false when it cannot be shown.
    bool showDialog(WebKitScriptDialog* dialog, const std::string& host);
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
    static gboolean tickBusy(GtkWidget* widget, GdkFrameClock* clock, gpointer self);
    static gboolean tickAnnounce(GtkWidget* widget, GdkFrameClock* clock, gpointer self);
    static void probed(GObject* source, GAsyncResult* result, gpointer probe);
    static gboolean probeTooLong(gpointer self);
    static gboolean toastDone(gpointer self);
    static void answered(GtkWidget* button, gpointer self);
    static void entryActivated(GtkEntry* entry, gpointer self);
    static gboolean shadeKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static gboolean shadePressed(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static void optionChosen(GtkListBox* list, GtkListBoxRow* row, gpointer self);
    static void menuClosedByPage(WebKitOptionMenu* menu, gpointer self);

    void applyStyle();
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
    bool m_busyWanted = false;
    bool m_probing = false;
    // Which probe the answers may end: an answer of an earlier one ends nothing.
    unsigned m_probe = 0;
    guint m_probeTimer = 0;
    guint m_tick = 0;
    std::function<void()> m_painted;
    std::function<void()> m_announce;
    int m_announceTicks = 0;
    guint m_announceTick = 0;

    GtkWidget* m_shade = nullptr;
    GtkWidget* m_sheet = nullptr;
    WebKitScriptDialog* m_dialog = nullptr;
    GtkWidget* m_entry = nullptr;
    WebKitOptionMenu* m_menu = nullptr;
    gulong m_menuClosed = 0;
    std::vector<int> m_optionIndexes;

    GtkWidget* m_toast = nullptr;
    guint m_toastTimer = 0;
};
