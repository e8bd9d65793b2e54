#ifndef CLASSES_UI_UIMAIN_SCREENVEILS_H
#define CLASSES_UI_UIMAIN_SCREENVEILS_H

namespace marmot {
class MMNode;
}

// The screen is dimmed once. A veil is a colour over the whole visible
// area, dark and translucent: a popup's dimming, a screen's own, the
// guide's. Popups stack, each with its veil, and the guide dims over them;
// drawn together they dimmed the screen twice or more, nearly to black. Of
// the veils the scene shows, only the topmost is drawn: those under it are
// hidden while it shows and come back when it goes. The loading indicator's
// veil, which comes and goes with each request, dims only a screen that no
// other veil dims (over a popup it shows its wheel alone). Main thread only.
class ScreenVeils {
public:
    // Run before the scene is drawn, on its root.
    static void keepTopmost(marmot::MMNode* scene);
    // Whether `node` is a veil (its own look and box, whatever its parents show).
    static bool isVeil(marmot::MMNode* node);
    // The veils hidden now: shown again and forgotten (the scene goes).
    static void restoreAll();
};

#endif
