#pragma once
// An engine smoke scene for the headless rendering test: a gradient
// background, system-font labels (Latin and Chinese), sprites cut from a
// texture made in code, shapes of the draw node, actions repeating forever and
// a menu item that changes the colours when tapped. Everything is made at
// start, so it needs no resource files.

#include "marmot/MMTypes.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

namespace marmot {
class MMLabelTTF;
class MMLayerGradient;
class MMMenuItemLabel;
class MMObject;
class MMSprite;
class MMTexture2D;
} // namespace marmot

class DemoScene : public marmot::MMScene {
public:
    DemoScene();

    static DemoScene* create();
    bool init() override;

    // Number of colour schemes the button cycles through.
    static int paletteCount();
    // Top and bottom colours of the background in scheme `index`.
    static marmot::mmColor3B paletteTop(int index);
    static marmot::mmColor3B paletteBottom(int index);

    // The 128 x 64 texture the sprites are cut from: a shaded disc on the
    // left half, a framed rounded square on the right half.
    static marmot::MMTexture2D* makeSheetTexture();

    marmot::MMLayerGradient* getBackground() { return m_pBackground; }
    marmot::MMLabelTTF* getTitle() { return m_pTitle; }
    marmot::MMLabelTTF* getSubtitle() { return m_pSubtitle; }
    marmot::MMMenuItemLabel* getButton() { return m_pButton; }
    marmot::MMLabelTTF* getTapLabel() { return m_pTapLabel; }
    marmot::MMSprite* getSlider() { return m_pSlider; }
    int getTapCount() const { return m_nTaps; }
    int getPalette() const { return m_nPalette; }

    // The button's handler: next colour scheme, one more tap counted.
    void onButton(marmot::MMObject* sender);

protected:
    // Shows the scene's running time, twice a second.
    void tick(float dt);

    void addLabels(const marmot::MMSize& size);
    void addShapes(const marmot::MMSize& size);
    void addSprites(const marmot::MMSize& size);
    void addMenu(const marmot::MMSize& size);
    void applyPalette();

    marmot::MMLayerGradient* m_pBackground; // children, not retained
    marmot::MMLabelTTF* m_pTitle;
    marmot::MMLabelTTF* m_pSubtitle;
    marmot::MMLabelTTF* m_pTapLabel;
    marmot::MMLabelTTF* m_pClockLabel;
    marmot::MMMenuItemLabel* m_pButton;
    marmot::MMSprite* m_pSlider;
    int m_nTaps;
    int m_nPalette;
    float m_fElapsed;
};
