#pragma once
// A success or error message shown for 1.5 s in a dark HUD box above the game.
// Each call shows its own; calls in quick succession stack.

#include <string>

class DQHUD {
public:
    static constexpr float kSeconds = 1.5f;

    static void showSuccessWithStr(const std::string& text);
    static void showErrorWithStr(const std::string& text);
};
