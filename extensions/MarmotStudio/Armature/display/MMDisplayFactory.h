#pragma once
// Builds the node of each display kind and keeps the current one in step with
// its bone every frame.

namespace marmot {
class MMNode;
namespace extension {

class MMBone;
class MMDecorativeDisplay;
class MMSkin;

class MMDisplayFactory {
public:
    static void createDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay);
    static void updateDisplay(MMBone* bone, float dt, bool dirty);

    static void createSpriteDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay);
    static void initSpriteDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay, const char* displayName,
                                  MMSkin* skin);
    static void createArmatureDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay);
    static void updateArmatureDisplay(MMBone* bone, marmot::MMNode* display, float dt);
    static void createParticleDisplay(MMBone* bone, MMDecorativeDisplay* decoDisplay);
    static void updateParticleDisplay(MMBone* bone, marmot::MMNode* display, float dt);

    // A particle system restarts its emission each time it becomes current.
    static void restartParticleDisplay(marmot::MMNode* display);
};

}  // namespace extension
}  // namespace marmot
