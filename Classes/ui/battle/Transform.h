#ifndef CLASSES_UI_BATTLE_TRANSFORM_H
#define CLASSES_UI_BATTLE_TRANSFORM_H

namespace marmot {
class MMSprite;
}

// Turns sprites grey: fallen fighters, the lost battle's plate, the
// settlement's picture of a lost battle, the fusion panel.
class Transform {
public:
    // The sprite draws grey (NTSC weights) from now on, keeping each texel's
    // alpha; its vertex colour and opacity no longer count. Each call builds a
    // new program, which the sprite keeps. Needs the GL context.
    static void TransformCCSpriteToGray(marmot::MMSprite* sprite);
};

#endif
