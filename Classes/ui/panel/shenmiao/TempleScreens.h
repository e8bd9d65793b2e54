#pragma once
// What the temple's screens share: pictures by file on bound sprites, the
// large-number rule of its labels, and the popup tags the guide and the
// automatic run address.

#include <string>

namespace marmot {
class MMSprite;
}

namespace TempleScreens {

// Popup tags: the award popup with an entry, the one without entries and
// the capture popup, the won-mount popup.
constexpr int kAwardTag = 0;
constexpr int kPlainAwardTag = 1;
constexpr int kCaptureTag = 1;
constexpr int kWonMountTag = 2;

// Shows a picture file on a sprite (its whole texture); false, with a log
// line and the sprite unchanged, when the file does not load.
bool setSpriteImage(marmot::MMSprite* sprite, const std::string& path);
// A figure as every screen shows it (UIHelper::shownFigure): at least 100000
// value / 10000 and "万" (from 10^8 on "亿"), below 0 "0", else the value.
std::string largeNumber(long long value);

// Start-up: fills the temple screen's ranking and protector hooks, the
// protector list's rows and the team choice panel (type 26).
void registerRankingAndProtectors();

}  // namespace TempleScreens
