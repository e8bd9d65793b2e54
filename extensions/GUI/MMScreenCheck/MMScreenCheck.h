#pragma once
// Looks at a running scene as a player does: texts drawn over texts, buttons
// and texts that a picture drawn over them hides, texts too faint against
// what lies under them, buttons that a tap at their centre does not reach,
// tap targets outside the design area, texts wider than the room their
// layout gives them, and a guide's hole that does not hold what it asks the
// player to tap, or whose pointer lies over another control or text. It reads the node tree, the draw order and the touch
// dispatcher's registrations, and draws the scene again with pieces left out
// to judge what the pixels show. It also finds texts that a clip cuts for
// good or that reach their frame's border, list rows that run past their
// frame, veils dimming the screen twice, speech bubbles over others,
// controls run into their frame's border or flush against it, texts an
// effect washes out, captions touching their icons, a loading indicator over
// the screen, pictures a strip's ends cut for good, effects run over a
// border, borders seen through a header, figures without a caption,
// controls placed where no scroll of their view shows them, a popup that
// leaves the screen under it undimmed and a guide's speech bubble over what
// the guide lights.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMNode;
class MMTouch;

namespace extension {

struct MMScreenFinding {
    enum Kind {
        kLabelsOverlap,    // two labels draw their texts over each other
        kButtonCovered,    // a later picture hides the button at its centre, yet a tap there reaches it
        kButtonUnreachable,// drawn on top, but a tap at its centre goes elsewhere
        kOffScreen,        // a tap target reaches outside the design area
        kTextTooWide,      // a text needs more room than its label's dimensions give
        kLabelCovered,     // a picture drawn after a text hides part of it
        kLowContrast,      // a text stands out less than 3:1 from the pixels under it
        kGuideOffTarget,   // a guide's hole misses its target, or the target is hidden or out of reach
        kGuidePointerOver, // a guide's pointer lies over another control or text than its target
        kDialogUnderDialog,// a dialog of the scene stays open under a window of the director's overlay
        kOutsideFrame,     // a text runs out of the picture it stands on, or a list's row out of its frame
        kTextCut,          // a clip cuts a text where no scroll brings the rest into view
        kTextOverBorder,   // a text reaches the border of the frame it stands on, or past it
        kVeilsStacked,     // two veils dim the whole screen one over the other
        kBubbleOver,       // a speech bubble lies over another's texts or bars
        kControlOverBorder,// a control runs into the border of the frame it stands in, or past it
        kUnderEffect,      // an effect drawn over a text washes it out
        kCaptionTouchesIcon,// a caption's letters touch the icon beside it, or reach over it
        kLoadingShown,     // a loading indicator shows over the screen
        kPictureCut,       // a picture reaches past the ends of its strip's content: no scroll shows it whole
        kEffectOverBorder, // an effect (a glow, a ring) runs over the border of a frame or bar it does not stand in
        kBorderThroughHeader,// a frame's border shows through a translucent header laid across it
        kControlFlush,     // a control's picture comes up against its frame's border, with no room between
        kFigureUncaptioned,// a rate or bonus ("15%", "+30") with no caption or icon beside it to say what it is
        kControlOutOfView, // a control in a view that clips it, where no scroll of the view ever shows it
        kPopupUnveiled,    // the topmost popup leaves the screen under it undimmed: no veil of its own
        kGuideBubbleOver,  // a guide's speech bubble lies over its lit hole or its target
    };
    Kind kind;
    // The nodes concerned (borrowed) and their descriptions with world boxes.
    std::vector<MMNode*> nodes;
    std::vector<std::string> names;
    // One line naming the fault, the nodes and their boxes.
    std::string text;
};

// What a guide that shows a hole over the one control to tap is pointing at.
struct MMScreenGuide {
    MMNode* target = nullptr;   // what the step asks the player to tap; null when the screen has none
    MMNode* button = nullptr;   // the guide's own button over its hole, which takes the tap
    MMNode* overlay = nullptr;  // the guide's layer (dimming, pointer, bubble): no cover of the target
    MMNode* pointer = nullptr;  // what points at the hole: it must lie over nothing else to tap or read
    MMNode* bubble = nullptr;   // the guide's speech bubble, when it has one: it leaves the hole and target whole
    MMRect hole;                // the hole's world box
};

struct MMScreenCheckOptions {
    // The area a player sees, in world points.
    MMRect designArea = MMRect(0, 0, 640, 960);
    // Boxes may overlap or stick out by this much (points) without a finding.
    float tolerance = 2;
    // Clipping that the engine does not know: true with the world rectangle
    // that `node` clips its children to.
    std::function<bool(MMNode* node, MMRect& worldClip)> clipOf;
    // Tap targets that the engine does not know (a game's touchable sprite):
    // true with the world box a tap hits.
    std::function<bool(MMNode* node, MMRect& worldBox)> tappable;
    // Whether a registered layer that swallows touches takes the tap of
    // `probe`: true when the game knows, with the answer in `takes` (it may
    // ask the layers whose touch start is safe to ask). Without an answer
    // a layer that shows takes every tap.
    std::function<bool(MMNode* layer, MMTouch* probe, bool& takes)> takesTap;
    // Whether `node` is one of the scene's dialogs (a popup's frame): none
    // may stay open under a window that the director's overlay holds over
    // the whole screen (another program's), or two dialogs stack.
    std::function<bool(MMNode* node)> isDialog;
    // True while a guide shows its hole, with what it points at.
    std::function<bool(MMScreenGuide& guide)> guide;
    // The axes along which `node`, a clip the engine does not know (see
    // clipOf), scrolls its content: true when the game knows.
    std::function<bool(MMNode* node, bool& horizontal, bool& vertical)> scrollsOf;
    // The speaker of `node` when it is a speech bubble (the one whose own
    // texts and bars it may lie over); null for any other node.
    std::function<MMNode*(MMNode* node)> speakerOf;
    // Whether `node` is a loading indicator's picture (a turning wheel):
    // while one shows, the screen still waits.
    std::function<bool(MMNode* node)> isLoading;
    // The world box of all that `node`, a clip the engine does not know (see
    // clipOf), can scroll into its view, when that is more than its content
    // (the pages a paging view turns to): true when the game knows.
    std::function<bool(MMNode* node, MMRect& worldReach)> reachOf;
    // Whether `node` is one of the scene's popups (a modal layer of its
    // popup stack): the topmost one dims the screen under it.
    std::function<bool(MMNode* node)> isPopup;
    // Draw the scene again to settle what a player sees: whether a covered
    // button or text still shows, and how a text stands out (needs the GL
    // view; without it boxes decide covers alone and contrast is not judged).
    bool probePixels = true;
};

// Something a player can tap on the screen now, and where.
struct MMTapTarget {
    enum Kind {
        kButton,    // a menu item, a control, a widget button or a game's tap target
        kTableRow,  // a row of a table view (its cell), tapped where no button is
    };
    Kind kind = kButton;
    MMNode* node = nullptr;   // the button, or the row's cell (borrowed)
    MMNode* table = nullptr;  // kTableRow: the table view
    MMPoint point;            // world point where a tap reaches it
};

class MMScreenCheck {
public:
    // Every finding on the tree under `root` (normally the running scene).
    // Touches nothing it can avoid: the targets of a tap are found from the
    // dispatcher's order and the menus', controls' and widgets' own hit
    // tests; another registered layer that swallows touches is asked only
    // through `takesTap`, else it takes every tap while it shows.
    static std::vector<MMScreenFinding> check(MMNode* root, const MMScreenCheckOptions& options = {});

    // Every control a tap reaches now under `root`, in draw order: visible,
    // enabled buttons whose centre a tap reaches (not one under a popup or
    // another button, nor one scrolled out of its list; past the edge of the
    // design area, the nearest point of the part inside it), then the rows a
    // table view shows, each at the first point of its visible part (from
    // its middle outwards) where no button takes the tap before the table.
    static std::vector<MMTapTarget> tapTargets(MMNode* root, const MMScreenCheckOptions& options = {});

    // Why a player could not tap `node` at `world`: the point lies outside the
    // design area, or outside what a clip above the node shows (a list's
    // view), or a tap there goes to another control or layer first, or the
    // node is hidden. A button must take the tap itself; any other node is
    // reached through a layer it lies in that takes the tap by its point (a
    // list, a scroll view, a dialogue). Empty when a tap there reaches it.
    static std::string tapRefusal(MMNode* node, const MMPoint& world, const MMScreenCheckOptions& options = {});

    // Draws the running scene and the director's overlay as the window would
    // and reads the frame back (RGBA rows bottom-up); false without a GL view.
    static bool drawFrame(std::vector<std::uint8_t>& rgba, int& width, int& height);

    // "Class#tag "text" [x,y w×h]" of a node: its class, tag, the text of a
    // label or of a button's caption, and its box in world points.
    static std::string describe(MMNode* node);
    // The world box of the shapes a draw node draws in code (the box of
    // their points); false for another node or one that draws none.
    static bool shapesBox(MMNode* node, MMRect& world);
    // The node's path of classes from the root of its tree ("MMScene/HelpPage/…").
    static std::string path(MMNode* node);
    static const char* kindName(MMScreenFinding::Kind kind);
    // Whether `touch` is the check's probe: a layer asked about it keeps
    // nothing of it (a panel's tap start).
    static bool isProbe(const MMTouch* touch);
};

}  // namespace extension
}  // namespace marmot
