/*
 * Maps a friend kind to the captions of a row's two buttons and to whether the left one shows. The
 * functions keep no state, so both have to know the same kinds.
 */
#include "Classes/ui/panel/friends/FriendRow.h"

#include "Classes/main/object/FriendArena.h"
#include "marmot/platform/MMCommon.h"

// For an unknown kind it returns false and leaves left and right untouched, so callers should set
// them to null first.
bool friendrow::captionsOf(int friendType, bool pictures, const char*& left, const char*& right)
{
    switch (friendType) {
    case FRIEND_FOLLOWED:
        left = pictures ? "ft_haoyou_05.png" : "阵容";
        right = pictures ? "ft_haoyou_08.png" : "留言";
        return true;
    case FRIEND_FAN:
        left = pictures ? "ft_haoyou_06.png" : "关注";
        right = pictures ? "ft_haoyou_08.png" : "留言";
        return true;
    case FRIEND_TREASURE_FOE:
        left = pictures ? "ft_haoyou_07.png" : "夺宝仇敌";
        right = pictures ? "ft_haoyou_11.png" : "反击";
        return true;
    case FRIEND_DUEL_FOE:
        left = pictures ? "ft_haoyou_13.png" : "决斗仇敌";
        right = pictures ? "ft_haoyou_12.png" : "决斗";
        return true;
    case FRIEND_OFFERED:
        left = nullptr;
        right = pictures ? "ft_haoyou_06.png" : "关注";
        return true;
    default:
        return false;
    }
}

// Separate from the captions because a foe has a left caption, such as "夺宝仇敌", but no left button.
int friendrow::leftButtonShown(int friendType)
{
    switch (friendType) {
    case FRIEND_FOLLOWED:
    case FRIEND_FAN: return 1;
    case FRIEND_TREASURE_FOE:
    case FRIEND_DUEL_FOE:
    case FRIEND_OFFERED: return 0;
    default: return -1;
    }
}

void friendrow::require(const void* member, const char* owner, const char* name)
{
    if (member == nullptr) marmot::MMLog("%s: the layout gave no %s", owner, name);
}
