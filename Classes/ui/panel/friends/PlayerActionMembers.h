#pragma once

#include <string>

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMNode;
class MMObject;
}  // namespace marmot
class CommonInfo;

// The nodes that the player action popups (FriendSubInfo, ChatSubInfo) bind
// from their shared layout "FriendSubInfo": the four buttons (tags 0 to 3,
// all on "callBackBtn"), their captions, their menu and the frame. Each node
// is retained while bound.
struct PlayerActionMembers {
    static constexpr int kButtons = 4;

    ~PlayerActionMembers();
    // Binds a layout name; false for a name that is not one of these.
    bool bind(const std::string& name, marmot::MMNode* node);
    // A missing node is a fault of the layout: named in the log, false.
    bool complete(const char* owner) const;
    // The steps both popups take once loaded: the menu at -2049 and the
    // frame's size, no bottom buttons, no subtitle.
    void prepareFrame();
    void setCaption(int index, const char* text);
    // Takes a button and its caption off the popup and unbinds them.
    void dropButton(int index);

    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* buttons[kButtons] = {nullptr, nullptr, nullptr, nullptr};
    marmot::MMLabelTTF* captions[kButtons] = {nullptr, nullptr, nullptr, nullptr};
    CommonInfo* m_pInfo = nullptr;
};
