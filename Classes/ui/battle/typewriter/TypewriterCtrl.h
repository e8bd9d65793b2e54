#ifndef CLASSES_UI_BATTLE_TYPEWRITER_TYPEWRITERCTRL_H
#define CLASSES_UI_BATTLE_TYPEWRITER_TYPEWRITERCTRL_H

#include <string>

namespace marmot {
class MMNode;
}

class Typewriter;

// Places the speech bubble beside a speaker.
class TypewriterCtrl {
public:
    // Shows `text` in the host's bubble (tag 10086, made at the speaker's
    // origin when the host has none, else reused where it stands), beside the
    // speaker: direction -1 to its right, 1 to its left. The bubble.
    static Typewriter* speak(marmot::MMNode* host, marmot::MMNode* speaker, int direction, const std::string& text);
};

#endif
