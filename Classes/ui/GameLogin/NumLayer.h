#ifndef CLASSES_UI_GAMELOGIN_NUMLAYER_H
#define CLASSES_UI_GAMELOGIN_NUMLAYER_H

#include <string>

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// A short number text drawn as digit pictures (sprite frames the caller has
// loaded), left to right from the layer's origin. Set 1 ("ft_<d>_1.png") is
// followed by the suffix picture "ft_denglu_07.png"; set 2 ("ft_<d>_2.png")
// has none. The content width is the pictures' total width.
class NumLayer : public marmot::MMLayer {
public:
    static NumLayer* create();

    // Replaces the pictures by those of `text`: set 2 when `secondSet`.
    void setTheNumNode(std::string text, bool secondSet);
    // The picture of a one-character text.
    static std::string returnPicNamByNum(const char* character, bool secondSet);

private:
    NumLayer() = default;
    void place(const std::string& frame);

    int m_pictureCount = 0;
};

#endif
