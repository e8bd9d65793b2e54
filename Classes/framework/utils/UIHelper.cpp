// Layouts by name and the small node helpers of UIHelper.
#include "Classes/framework/utils/UIHelper.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>

#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "marmot/MMMacros.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/support/mmUTF8.h"
#include "marmot/support/mmUtils.h"

namespace {

// Shared marks, made on first use and kept for the process.
marmot::MMSprite* headerHighlightInon = nullptr;
marmot::MMSprite* selectedIcon = nullptr;

// A progress bar's empty track: its own picture at this shade (of 255), and
// its tag under the bar's timer.
const uint8_t kTrackShade = 100;
const int kProgressTrackTag = 7301;

// These hooks stay empty until their setters run, so each use tests its hook first.
UIHelper::WordSource s_wordSource;
UIHelper::EffectPlayer s_effectPlayer;
UIHelper::NpcInfoSelector s_npcInfoSelector;
UIHelper::EntityInfoWatcher s_entityInfoWatcher;

int64_t systemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// getTime and isInActivity read the time through this pointer, which lets tests replace the clock.
int64_t (*s_clock)() = systemClock;

// The layouts that getLayer finds in "mmb/".
const std::set<std::string>& layoutsInMmbFolder()
{
    static const std::set<std::string> names = {
        "CardsCell",     "HorseCell",    "HorseCatchCell", "HorseChuancheng", "HorseTiaolianPanel",
        "HorseWeiyangPanel", "XianyouCell", "HorseInfo",   "Chuangong",       "PeiyangLayer",
        "NPCInfo",       "XianyouFitCell", "FriendsCell",  "FriendSubInfo",   "PracticeCell",
        "RechargeInfo",  "RechargeCell", "VIPCell",        "PracticeInfo",    "PeachPanel",
        "CommonInfo",    "AwardInfoOne", "AwardInfoAll",   "AwardCell",       "TaskCell",
        "TaskInfo",      "TaskAttackCell", "CardInfo",     "XianyouSalvationPanel", "GongGao",
        "GongGaoCell",   "TuJianPanel",
    };
    return names;
}

// The layout functions both end here. The returned root is not owned by the caller, who must add
// it to a parent or retain it to keep it beyond the current autorelease pool.
marmot::MMNode* readLayout(marmot::extension::MMNodeLoaderLibrary* library, const std::string& path,
                           marmot::MMObject* owner)
{
    auto* reader = new marmot::extension::MMBReader(library, nullptr, nullptr, nullptr);
    marmot::MMNode* root = reader->readNodeGraphFromFile(path.c_str(), owner);
    // The root is autoreleased; the reader (and with it the registry) goes now.
    reader->release();
    return root;
}

void registerIfNamed(marmot::extension::MMNodeLoaderLibrary* library, const std::string& name,
                     marmot::extension::MMNodeLoader* loader)
{
    // The extra loaders are optional: an empty name or a null loader simply skips the pair.
    if (name.empty() || !loader) return;
    library->registerCCNodeLoader(name.c_str(), loader);
}

// Reads the number at the start of the text: "12abc" gives 12 and text without leading digits
// gives 0. strtoll clamps a value that is too large to the limit of its range.
int64_t leadingInt64(const std::string& text)
{
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int64_t>(v);
}

}  // namespace

AwardV::~AwardV() = default;

// ---------------------------------------------------------------- layouts

marmot::MMNode* UIHelper::getCCBLayer(std::string folder, const std::string& name,
                                      marmot::extension::MMNodeLoader* loader, marmot::MMObject* owner,
                                      const std::string& name2, marmot::extension::MMNodeLoader* loader2,
                                      const std::string& name3, marmot::extension::MMNodeLoader* loader3,
                                      const std::string& name4, marmot::extension::MMNodeLoader* loader4)
{
    auto* library = marmot::extension::MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    if (loader) library->registerCCNodeLoader(name.c_str(), loader);
    registerIfNamed(library, name2, loader2);
    registerIfNamed(library, name3, loader3);
    registerIfNamed(library, name4, loader4);
    // The folder is joined as it stands, so it must bring its own slash: "ui/" and "Shop" give
    // "ui/Shop.mmbi".
    return readLayout(library, folder + name + ".mmbi", owner);
}

// "TaskCell" is in the set and becomes "mmb/TaskCell.mmbi"; a name outside it, such as "Shop",
// becomes "Shop.mmbi". A layout moved into or out of that folder needs its entry in the set
// changed too.
std::string UIHelper::getLayerFile(const std::string& name)
{
    if (layoutsInMmbFolder().count(name)) return "mmb/" + name + ".mmbi";
    return name + ".mmbi";
}

marmot::MMNode* UIHelper::getLayer(const std::string& name, marmot::extension::MMNodeLoader* loader,
                                   marmot::MMObject* owner, const std::string& name2,
                                   marmot::extension::MMNodeLoader* loader2)
{
    auto* library = marmot::extension::MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    if (loader) library->registerCCNodeLoader(name.c_str(), loader);
    registerIfNamed(library, name2, loader2);
    return readLayout(library, getLayerFile(name), owner);
}

// ---------------------------------------------------------------- helpers

marmot::MMProgressTimer* UIHelper::createProgressTimerFor(marmot::MMSprite* sprite)
{
    if (!sprite) return nullptr;
    marmot::MMProgressTimer* timer = marmot::MMProgressTimer::create(sprite);
    if (!timer) return nullptr;
    timer->setScaleX(sprite->getScaleX());
    timer->setScaleY(sprite->getScaleY());
    timer->setType(marmot::kMMProgressTimerTypeBar);
    // The change rate limits the fill to the horizontal axis, and the midpoint at 0 makes it grow
    // from the left end.
    timer->setBarChangeRate(marmot::MMPoint(1, 0));
    timer->setMidpoint(marmot::MMPoint(0, 0));
    timer->setPercentage(0);
    // The bar's whole length shows behind the fill, dimmed, as its empty
    // track: a part filled must read as a part of the bar, not as a short
    // full one. A child of the timer, it goes wherever the timer goes.
    if (marmot::MMSpriteFrame* frame = sprite->displayFrame()) {
        if (marmot::MMSprite* track = marmot::MMSprite::createWithSpriteFrame(frame)) {
            const marmot::MMSize& size = sprite->getContentSize();
            track->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
            track->setColor(marmot::mmColor3B{kTrackShade, kTrackShade, kTrackShade});
            timer->addChild(track, -1, kProgressTrackTag);
        }
    }
    // A sprite already in a tree is hidden, not removed, and the timer takes its place beside it.
    // For a sprite without a parent the timer is returned unattached, and the caller has to place
    // and add it.
    if (marmot::MMNode* parent = sprite->getParent()) {
        sprite->setVisible(false);
        const marmot::MMSize& size = sprite->getContentSize();
        marmot::MMPoint p = sprite->getPosition();
        // Treats the sprite's position as its lower-left corner and moves the timer to the middle:
        // at (100, 50), with size 200 x 20 and scale 0.5, the timer goes to (150, 55).
        timer->setPosition(marmot::MMPoint(p.x + size.width * sprite->getScaleX() * 0.5f,
                                           p.y + size.height * sprite->getScaleY() * 0.5f));
        parent->addChild(timer);
    }
    return timer;
}

// Sorts the array's own storage in place. The same pointers are only reordered, so no reference
// counts change. `less` must be a strict ordering that answers false for equal records.
void UIHelper::stdSort(marmot::MMArray* array, bool (*less)(marmot::MMObject*, marmot::MMObject*))
{
    if (!array || !less || array->count() < 2) return;
    marmot::mmArray* data = marmot::mmArrayOf(array);
    // Stable, so records that compare equal stay where the player saw them.
    std::stable_sort(data->items, data->items + data->count, less);
}

// Accepts text that is not empty and holds neither whitespace nor control characters. Each UTF-16
// unit is tested, and the loop stops at the first one refused.
bool UIHelper::isCommandWord(const std::string& text)
{
    // A zero byte would end the conversion early; it is a control character anyway.
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    int length = 0;
    unsigned short* units = marmot::mm_utf8_to_utf16(text.c_str(), &length);
    // A failed conversion returns null, which makes the answer false and keeps the loop from
    // running.
    bool word = units != nullptr;
    for (int i = 0; word && i < length; ++i) {
        const unsigned short c = units[i];
        word = !(c < 0x20 || (c >= 0x7F && c <= 0x9F) || marmot::isspace_unicode(c));
    }
    // The converted array belongs to this function; deleting null is harmless.
    delete[] units;
    return word;
}

// Tests a file by reading it completely, so the cost grows with its size.
bool UIHelper::isFileExist(std::string path)
{
    marmot::MMFileUtils* files = marmot::MMFileUtils::sharedFileUtils();
    // A missing file is an expected answer here, so the popup notice is switched off for the read
    // and the caller's setting is put back afterwards.
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    std::string full = files->fullPathForFilename(path.c_str());
    unsigned long size = 0;
    unsigned char* data = files->getFileData(full.c_str(), "rb", &size);
    const bool found = data != nullptr;
    delete[] data;
    files->setPopupNotify(notify);
    return found;
}

void UIHelper::setNameAndGrade(marmot::MMLabelTTF* nameLabel, marmot::MMLabelTTF* gradeLabel,
                               const std::string& name, const std::string& grade)
{
    if (nameLabel) nameLabel->setString(name.c_str());
    if (!gradeLabel) return;
    // A rank below 1 (none yet, or a negative one from the server) shows no mark.
    const bool visible = marmot::mmTextToInt(grade.c_str()) > 0;
    gradeLabel->setVisible(visible);
    // A hidden grade label keeps its old text and position; both are set again when a positive
    // grade arrives.
    if (!visible) return;
    gradeLabel->setString(("+" + shownFigure(grade)).c_str());
    // The name was set above, so its width is current here. A name at x 100 that is 60 wide puts
    // the grade at 162, which is 2 past its end if the name label is anchored at its left.
    if (nameLabel) {
        gradeLabel->setPosition(marmot::MMPoint(nameLabel->getPositionX() + nameLabel->getContentSize().width + 2,
                                                nameLabel->getPositionY()));
    }
}

// Climbs `levels` parents: 0 gives the node itself, and a chain that ends too early gives null.
marmot::MMNode* UIHelper::getParentEach(marmot::MMNode* node, int levels)
{
    for (int i = 0; i < levels && node; ++i) node = node->getParent();
    return node;
}

// One sprite serves all nodes, so highlighting a node takes the highlight away from the one
// before.
void UIHelper::addHeaderHighlightIcon(marmot::MMNode* node)
{
    if (!node) return;
    if (!headerHighlightInon) {
        headerHighlightInon = marmot::MMSprite::createWithSpriteFrameName("bg_086.png");
        if (!headerHighlightInon) {
            marmot::MMLog("UIHelper: no frame bg_086.png for the header highlight");
            return;
        }
        // This reference keeps the sprite alive while it has no parent between two nodes.
        headerHighlightInon->retain();
    }
    // The sprite must leave its old parent before addChild, because a node can have only one.
    headerHighlightInon->removeFromParentAndCleanup(false);
    const marmot::MMSize& size = node->getContentSize();
    headerHighlightInon->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
    node->addChild(headerHighlightInon, -1);
}

// Works in two ways. With `shared` a single mark moves to the given node; without it each node has
// a mark of its own, and a repeated call takes that mark off again.
void UIHelper::addSelectedIcon(marmot::MMNode* node, marmot::MMPoint point, bool shared)
{
    if (!node) return;
    if (shared) {
        if (!selectedIcon) {
            selectedIcon = marmot::MMSprite::createWithSpriteFrameName("bg_0010.png");
            if (!selectedIcon) {
                marmot::MMLog("UIHelper: no frame bg_0010.png for the selection mark");
                return;
            }
            selectedIcon->retain();
        }
        selectedIcon->removeFromParentAndCleanup(false);
        selectedIcon->setPosition(point);
        // Here 100 is only the drawing order. No tag is set, so the toggle below does not find the
        // shared mark.
        node->addChild(selectedIcon, 100);
        return;
    }
    // The tag is the toggle's only state, so no other child of the node may use tag 100.
    if (node->getChildByTag(100)) {
        node->removeChildByTag(100, true);
        return;
    }
    marmot::MMSprite* mark = marmot::MMSprite::createWithSpriteFrameName("bg_0010.png");
    if (!mark) {
        marmot::MMLog("UIHelper: no frame bg_0010.png for the selection mark");
        return;
    }
    mark->setPosition(point);
    // The first 100 is the drawing order, the second the tag that the next call looks for.
    node->addChild(mark, 100, 100);
}

// Whether the node has children serves as the on/off state. The node must therefore be reserved
// for the effect: any other child prevents switching on, and switching off removes every child.
void UIHelper::runLiuguangEffect(marmot::MMNode* node, bool on)
{
    if (!node) return;
    if (on) {
        if (node->getChildrenCount() == 0) {
            if (s_effectPlayer) {
                s_effectPlayer(9, node, true, false);
            } else {
                marmot::MMLog("UIHelper: no UI effect player; flowing light not shown");
            }
        }
    } else if (node->getChildrenCount() > 0) {
        node->removeAllChildrenWithCleanup(true);
    }
}

// Keeps the effect in a holder child of its own, so the node may have other children, unlike in
// runLiuguangEffect. Hiding only makes the holder invisible, and showing it again does not start a
// second effect.
void UIHelper::runLiuGuangPic(marmot::MMNode* node, bool show)
{
    if (!node) return;
    if (marmot::MMNode* holder = node->getChildByTag(10023)) {
        holder->setVisible(show);
        return;
    }
    if (!show) return;
    marmot::MMNode* holder = marmot::MMNode::create();
    const marmot::MMSize& size = node->getContentSize();
    holder->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
    node->addChild(holder, 99, 10023);
    // The player has to be set before the first show, since later calls find the holder and change
    // nothing but its visibility.
    if (s_effectPlayer) {
        s_effectPlayer(9, holder, true, false);
    } else {
        marmot::MMLog("UIHelper: no UI effect player; flowing light not shown");
    }
}

// Each limit belongs to the higher step: level 4 gives 2, level 5 gives 3, and from 45 on the
// result stays 8.
int UIHelper::getUpNumByLv(int level)
{
    if (level < 5) return 2;
    if (level < 10) return 3;
    if (level < 15) return 4;
    if (level < 25) return 5;
    if (level < 35) return 6;
    if (level < 45) return 7;
    return 8;
}

// Gives the level at which getUpNumByLv next rises: level 12 gives 15, where the number goes from
// 4 to 5. From 45 on it stays 45. The limits of both functions must be changed together.
int UIHelper::getUpRemind(int level)
{
    if (level < 5) return 5;
    if (level < 10) return 10;
    if (level < 15) return 15;
    if (level < 25) return 25;
    if (level < 35) return 35;
    return 45;
}

const char* UIHelper::getEquipIconByType(EquipIconType type)
{
    switch (type) {
    case 1: return "ft_003.png";
    case 2: return "ft_005.png";
    case 3: return "ft_006.png";
    case 4: return "ft_001.png";
    default: return "";
    }
}

// Any text other than "1" and "2", even an empty one, gets the last picture, so this never returns
// an empty name as getEquipIconByType can.
const char* UIHelper::getEquipTypeName(const std::string& type)
{
    if (type == "1") return "ft_003.png";
    if (type == "2") return "ft_005.png";
    return "ft_006.png";
}

// Types 3 and 4 have their pictures the other way round than in getEquipIconByType, so the two
// tables cannot be merged.
const char* UIHelper::getMagicBufferCode(int type)
{
    switch (type) {
    case 1: return "ft_003.png";
    case 2: return "ft_005.png";
    case 3: return "ft_001.png";
    case 4: return "ft_006.png";
    default: return "";
    }
}

const char* UIHelper::getMagicPowerTypeCode(const std::string& type)
{
    if (type == "4") return "ft_007.png";
    if (type == "6") return "ft_009.png";
    if (type == "7") return "ft_008.png";
    return "";
}

const char* UIHelper::getScopeName(const std::string& scope)
{
    if (scope == "0") return "ft_015.png";
    if (scope == "1") return "ft_010.png";
    if (scope == "2") return "ft_014.png";
    return "";
}

// The text comes from the word source, so it is empty while none is set, just as for an unknown
// scope.
const char* UIHelper::getScopeNameOfLabel(const std::string& scope)
{
    if (scope == "0") return word("SingleAttack");
    if (scope == "1") return word("MultibleAttack");
    if (scope == "2") return word("PropertyUp");
    return "";
}

// The mask is a decimal number whose bits are the flags: "5" is binary 101, so indexes 0 and 2 are
// active and 1 is not.
bool UIHelper::isTianmingActive(const std::string& mask, int index)
{
    // Shifting a 64-bit value by a negative count or by 64 or more is undefined, so such an index
    // is answered before the shift.
    if (index < 0 || index > 63) return false;
    const uint64_t bits = static_cast<uint64_t>(leadingInt64(mask));
    return (bits >> index) & 1u;
}

long UIHelper::getTime()
{
    return static_cast<long>(s_clock());
}

// True in January, February and March on days 1 to 7 and from day 27 to the month's end, counted
// in UTC and not in the player's local time. 28 February is inside; 8 March and 1 April are
// outside.
bool UIHelper::isInActivity()
{
    std::time_t now = static_cast<std::time_t>(s_clock());
    std::tm utc{};
    if (!gmtime_r(&now, &utc)) return false;
    // tm_mon counts months from 0.
    const int month = utc.tm_mon + 1;
    const int day = utc.tm_mday;
    return month >= 1 && month <= 3 && (day <= 7 || day >= 27);
}

// ---------------------------------------------------------------- seams

void UIHelper::setWordSource(WordSource source)
{
    s_wordSource = std::move(source);
}

// Never returns null: a missing source, a null key and an unknown word all give an empty string,
// so callers can pass the result straight on.
const char* UIHelper::word(const char* key)
{
    if (!s_wordSource || !key) return "";
    const char* text = s_wordSource(key);
    return text ? text : "";
}

void UIHelper::setEffectPlayer(EffectPlayer player)
{
    s_effectPlayer = std::move(player);
}

void UIHelper::setNpcInfoSelector(NpcInfoSelector selector)
{
    s_npcInfoSelector = std::move(selector);
}

// Passing null restores the system clock.
void UIHelper::setClockForTests(int64_t (*clock)())
{
    s_clock = clock ? clock : systemClock;
}

void UIHelper::setEntityInfoWatcher(EntityInfoWatcher watcher)
{
    s_entityInfoWatcher = std::move(watcher);
}

void UIHelper::notifyEntityInfo(int kind, const std::string& id)
{
    if (s_entityInfoWatcher) s_entityInfoWatcher(kind, id);
}

// Releasing also nulls the shared marks, so their next use makes them anew. The word source is not
// reset and stays as it was set.
void UIHelper::resetForTests()
{
    MM_SAFE_RELEASE_NULL(headerHighlightInon);
    MM_SAFE_RELEASE_NULL(selectedIcon);
    s_effectPlayer = nullptr;
    s_npcInfoSelector = nullptr;
    s_entityInfoWatcher = nullptr;
    s_clock = systemClock;
}

// Without a selector the request is only logged and nothing is shown.
void UIHelper::selectNpcInfo(int showType, const std::string& id)
{
    if (s_npcInfoSelector) {
        s_npcInfoSelector(showType, id);
    } else {
        marmot::MMLog("UIHelper: no companion info selector for companion %s", id.c_str());
    }
}
