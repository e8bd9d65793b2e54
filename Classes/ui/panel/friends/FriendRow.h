#pragma once

#include <cstring>

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMObject.h"

// The taps of a friend row: the row hands every one to its panel's
// callbackFromSubUI with 0 (left button), 1 (right button) or 2 (the row).
namespace friendrow {
enum Button { kLeft = 0, kRight = 1, kRow = 2 };
// The room of a row's name, from its left to the left button's rim (阵容).
constexpr float kNameRoom = 195;
// Whether a row shows its left button for a friend kind (-1: a kind
// without captions, the row stays as it is).
int leftButtonShown(int friendType);
// The left and right captions of a kind, as texts or as frame names
// (`pictures`); a null left caption is hidden. False for a kind without captions.
bool captionsOf(int friendType, bool pictures, const char*& left, const char*& right);
// A missing member is a fault of the layout: logged, and the row goes on without it.
void require(const void* member, const char* owner, const char* name);
// The three row selectors of a row class, by their layout names.
template <typename Cell>
marmot::SEL_MenuHandler rowSelector(Cell* cell, marmot::MMObject* target, const char* name)
{
    if (target != cell || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(Cell::callBackBtn);
    if (std::strcmp(name, "callBackBtnLeft") == 0) return menu_selector(Cell::callBackBtnLeft);
    if (std::strcmp(name, "callBackSubBtn") == 0) return menu_selector(Cell::callBackSubBtn);
    return nullptr;
}
}  // namespace friendrow
