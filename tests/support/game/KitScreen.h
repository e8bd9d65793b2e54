#pragma once
// The UI kit on a headless screen: the kit's resources of this build (the
// box layouts, the common sheets, the wheel picture and word.dat, copied from
// the staged tree into a test's resource tree), the key-to-text table loaded,
// start-up's hooks installed, a window with a running scene, and the kit's
// process-wide pieces reset on both ends.

#include <memory>
#include <string>
#include <vector>

namespace marmot {
class MMNode;
class MMScene;
class MMRect;
namespace test {
class HeadlessHarness;
class ResourceFixture;
}  // namespace test
}  // namespace marmot

class MessageBox;

namespace uikit {

class KitScreen {
public:
    // `files`: the test's resource tree, which must outlive the screen.
    explicit KitScreen(const marmot::test::ResourceFixture& files, int width = 640, int height = 960,
                       float designHeight = 960);
    ~KitScreen();
    KitScreen(const KitScreen&) = delete;
    KitScreen& operator=(const KitScreen&) = delete;

    bool ok() const;
    marmot::test::HeadlessHarness& harness() { return *m_harness; }
    marmot::MMScene* scene() { return m_scene; }

    // One frame of `dt` seconds on the director (its scheduler and actions).
    void frame(double dt = 1.0 / 30);
    // A click (press and release) where a design point is drawn, origin
    // bottom left (above the keyboard while the content is lifted).
    void tap(float x, float y);
    // The one place a screen test shows a screen: writes the last frame as a
    // PNG at `path` and runs the screen check on the running scene; each
    // finding that no exception excuses fails the test, named after the file.
    void screenshot(const std::string& path);
    // The same for a screen on another fixture's window (`width` × `height`).
    static void screenshot(marmot::test::HeadlessHarness& harness, marmot::MMScene* scene, const std::string& path,
                           int width = 640, int height = 960);

    // Where `node` shows on the screen as it stands: the box, in design
    // points, of the pixels that drawing it changes (drawn with and without
    // it). False when it changes none (hidden under what is drawn after it)
    // or nothing can be drawn. Any screen on the window may ask.
    static bool inkBox(marmot::MMNode* node, marmot::MMRect& box);

    // What the kit shows on the running scene.
    bool loadingShown() const;
    bool localLoadingShown() const;
    // The boxes on the scene, lowest first, and their message texts.
    std::vector<MessageBox*> boxes() const;
    std::vector<std::string> boxTexts() const;
    // The toast's text while it is on the scene, else "".
    std::string toastText() const;
    // The texts of the visible labels on the running scene, in tree order,
    // the toast's left out (toastText reads it).
    std::vector<std::string> labelTexts() const;

    // Puts the kit's process-wide pieces back to their first state.
    static void resetKit();

private:
    std::unique_ptr<marmot::test::HeadlessHarness> m_harness;
    marmot::MMScene* m_scene = nullptr;
    int m_width = 640;
    int m_height = 960;
};

// Expects what `plate` draws (a header's bar across a panel) to keep clear
// of the side borders of the panel host's frame round the screen (8 points
// deep), with 4 points of room, as a player sees it drawn.
void expectClearOfTheHostsFrame(marmot::MMNode* plate);

// The staged resource tree of this build, <build>/res.
std::string stagedResourceFolder();
// Copies the kit's staged resources into a test's resource tree.
void copyKitResources(const marmot::test::ResourceFixture& files);

}  // namespace uikit
