#ifndef CLASSES_FRAMEWORK_UTILS_UIHELPER_H
#define CLASSES_FRAMEWORK_UTILS_UIHELPER_H

#include <cstdint>
#include <functional>
#include <string>

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenuItemImage;
class MMNode;
class MMProgressTimer;
class MMSprite;
class MMTexture2D;
namespace extension {
class MMNodeLoader;
class MMScale9Sprite;
}  // namespace extension
}  // namespace marmot

namespace google {
namespace protobuf {
template <typename T>
class RepeatedPtrField;
}
}  // namespace google

namespace Vx {
namespace Protocol {
class Award;
}
}  // namespace Vx

class AwardData;

// The light award record of task and event rows (getAwardV).
class AwardV : public marmot::MMObject {
public:
    AwardV() = default;
    ~AwardV() override;

    std::string icon;           // ready sprite-frame name
    std::string count;
    std::string name;
    std::string quality;
    std::string typeId;
    std::string soulStoneText;  // the "SoulStone" text for soul stones
    int kind = 7;
    std::string description;
    bool isSoulStone = false;
};

// Slot number of getEquipIconByType (1 to 4).
typedef int EquipIconType;

// Static helpers shared by every screen: layouts by name, award records and
// texts, quality frames, picture numbers and small node helpers. Main thread
// only. Nodes returned by the create-style helpers are autoreleased.
class UIHelper {
public:
    // ---- Layouts by name ----

    // Reads folder + name + ".mmbi" with the engine's default loaders plus
    // `loader` under `name` and each further pair whose name is not empty; the
    // owner receives the member and selector bindings. The root node as the
    // reader returns it (autoreleased), or null.
    static marmot::MMNode* getCCBLayer(std::string folder, const std::string& name,
                                       marmot::extension::MMNodeLoader* loader, marmot::MMObject* owner,
                                       const std::string& name2 = "",
                                       marmot::extension::MMNodeLoader* loader2 = nullptr,
                                       const std::string& name3 = "",
                                       marmot::extension::MMNodeLoader* loader3 = nullptr,
                                       const std::string& name4 = "",
                                       marmot::extension::MMNodeLoader* loader4 = nullptr);
    // The older form: names of a fixed list live in "mmb/", any other name is
    // read as name + ".mmbi" through the search paths.
    static marmot::MMNode* getLayer(const std::string& name, marmot::extension::MMNodeLoader* loader,
                                    marmot::MMObject* owner, const std::string& name2 = "",
                                    marmot::extension::MMNodeLoader* loader2 = nullptr);
    // The file getLayer reads for a name.
    static std::string getLayerFile(const std::string& name);

    // ---- Award records and award texts ----

    // One award "kind:id:count"; autoreleased record or null.
    static AwardData* getAwardByStr(std::string text);
    // One award appended to `array` (nothing for kinds without a builder).
    static void getAwardByStr(marmot::MMArray* array, const std::string& text);
    // Awards joined by "|", each appended to `array`; the number of pieces.
    static int cutDownStr(marmot::MMArray* array, const std::string& text);
    // The first three ":"-separated numbers into numbers[0..2]; missing slots keep their value.
    static void sepAwardStr(const std::string& text, int* numbers);
    // A new record owned by the caller (reference count one), or null for "",
    // "0" and an award of kind 0 (no kind).
    static AwardV* getAwardV(const std::string& text);
    static std::string createAwardToString(int kind, const std::string& id, int count);
    // Asks for the detail popup of a template by notification (kind: a wire EntityType number).
    static void showInfoByEntityType(int kind, const std::string& id, int showType);

    // ---- Awards from the wire ----

    // One record per usable award appended to `array`; returns `array`.
    static marmot::MMArray* getAwardList(const google::protobuf::RepeatedPtrField<Vx::Protocol::Award>& awards,
                                         marmot::MMArray* array);
    // Builds the records (into `array`, or a new array when null) and posts
    // by mode: 0 "UIGetAwardRemind", 1 "UIReturnGiftTaken", 2 "UIGetAwardRemind"
    // with the records merged by template, other modes nothing. Display only:
    // the player model is not touched.
    static void dealWithAward(const google::protobuf::RepeatedPtrField<Vx::Protocol::Award>& awards,
                              marmot::MMArray* array, int mode);

    // ---- Quality frames, colours and icons ----

    static std::string getQualityBg(int quality);
    static std::string getQualityBg(const std::string& quality);
    static std::string getQualityOfNPCPortrait(const std::string& quality);
    static std::string getQualityIcon(const std::string& quality);
    static std::string getQualityOfHexagonBg(const std::string& quality);
    static std::string getQualityFrameName(const std::string& quality);
    // Puts, replaces or removes the border (child tag 5478) on `icon`.
    static void setQualityFrame(const std::string& quality, marmot::MMNode* icon);
    static void setQualityBgFrame(const std::string& quality, marmot::MMSprite* background, marmot::MMNode* icon);
    static void setQualityBgImage(const std::string& quality, marmot::MMMenuItemImage* button, marmot::MMNode* icon);
    static void setNpcQualityBgFrame(const std::string& quality, marmot::MMSprite* background, marmot::MMNode* icon);
    static void setNpcQualityBgImage(const std::string& quality, marmot::MMMenuItemImage* button,
                                     marmot::MMNode* icon);
    // Removes every child of `node`.
    static void removeQualityBg(marmot::MMNode* node);
    static std::string getQualityStrByQuality(const std::string& quality);
    static int getMaxGradeByQuality(std::string quality);
    static marmot::mmColor3B getGeniusColor(const std::string& quality);
    static std::string getGeniusSprite(const std::string& quality);
    // The talent plate's height: its outlined text clear of its border.
    static constexpr float kTalentPlateHeight = 34;
    // Shows the talent of the id on its label, badge and plate (and makes
    // them visible); true when the talent table has the id. An unknown id
    // leaves the three as they were.
    static bool showEquipeTalent(const std::string& talentId, marmot::MMLabelTTF* label, marmot::MMSprite* badge,
                                 marmot::extension::MMScale9Sprite* plate);
    // Shows or hides a talent's label, badge and plate together (a row of a
    // piece without a talent hides them; the row may have shown another's).
    static void setEquipeTalentShown(bool shown, marmot::MMLabelTTF* label, marmot::MMSprite* badge,
                                     marmot::extension::MMScale9Sprite* plate);

    // ---- Figures from the server, as shown ----

    // The decimal text of a figure as the player sees it: below `lowest` (a
    // negative count, price or amount; a level below 1) it shows `lowest`;
    // from 100000 on it is shortened with units as getNumberOfLabel does
    // ("12万", "21亿"), so it keeps to its label's room. A text that is no
    // number is shown as it is. The model keeps the value as it came; only
    // what is shown changes.
    static std::string shownFigure(const std::string& value, int64_t lowest = 0);
    static int64_t shownFigure(int64_t value, int64_t lowest = 0);
    // A player's name in the room its row gives it: cut to its head and "…"
    // when it is wider than `room` points on one line (the record keeps it
    // whole), so it never runs over the row's buttons and figures. `tail`
    // (the "(VIP2)" after a speaker's name) stays whole after the cut name.
    static void showName(marmot::MMLabelTTF* label, const std::string& name, float room,
                         const std::string& tail = std::string());
    // "Lv." followed by a level as shownFigure shows it, never below 1; ""
    // for a text that holds no level.
    static std::string levelText(const std::string& level);
    // The picture number of a figure as shownFigure shows it: its digits,
    // then the ten-thousand ("ft_10") or hundred-million ("ft_13") sign of
    // the style; a negative figure draws 0. Without `shorten`, every digit of
    // the figure (a place that shows it in full). Autoreleased.
    static marmot::MMNode* getShownNum(const std::string& value, int style, float gap, int align,
                                       bool shorten = true);

    // ---- Picture numbers ----

    static std::string getCodeByType(int kind, std::string code, std::string folder);
    static marmot::MMNode* getNewNum(std::string digits, int style, float gap, int align, bool useTenThousand);
    static marmot::MMNode* getNewNumWithADD(std::string digits, int style, float gap);
    static marmot::MMNode* getNewNumWithP(std::string digits, int style, float gap);
    static marmot::MMNode* getNewNumWithD(const std::string& first, const std::string& second, int style, float gap,
                                          bool centre);
    // Adds the picture number of a figure (as getShownNum draws it) to `node`
    // at its top edge; the number (owned by `node`).
    static marmot::MMNode* getNewNumForNode(marmot::MMNode* node, std::string digits, int style, bool leftAligned);
    // Draws `value` from a strip of 11 glyphs (sign, then digits) into `node`.
    static void optNumNode(marmot::MMNode* node, marmot::MMTexture2D* strip, int value, int offset);

    // ---- Numbers with units ----

    static std::string getNumberOfLabel(const std::string& number);
    static void setNumberOfLabel(marmot::MMLabelTTF* label, const std::string& number);

    // ---- Other helpers ----

    // A bar timer in place of `sprite` (added to its parent when it has one).
    static marmot::MMProgressTimer* createProgressTimerFor(marmot::MMSprite* sprite);
    // Orders the elements by a less-than predicate; equal ones keep their order.
    static void stdSort(marmot::MMArray* array, bool (*less)(marmot::MMObject*, marmot::MMObject*));
    // Whether the file can be read, without the engine's missing-file notice.
    static bool isFileExist(std::string path);
    // Whether a text typed by the player can stand as one word of a text
    // command: well-formed UTF-8 without white space (a space, a tab, a line
    // feed, a full-width space…) or control characters. False for "".
    static bool isCommandWord(const std::string& text);
    static void setNameAndGrade(marmot::MMLabelTTF* nameLabel, marmot::MMLabelTTF* gradeLabel,
                                const std::string& name, const std::string& grade);
    static marmot::MMNode* getParentEach(marmot::MMNode* node, int levels);
    static void addHeaderHighlightIcon(marmot::MMNode* node);
    static void addSelectedIcon(marmot::MMNode* node, marmot::MMPoint point, bool shared);
    static void runLiuguangEffect(marmot::MMNode* node, bool on);
    static void runLiuGuangPic(marmot::MMNode* node, bool show);
    static int getUpNumByLv(int level);
    static int getUpRemind(int level);
    static const char* getEquipIconByType(EquipIconType type);
    static const char* getEquipTypeName(const std::string& type);
    static const char* getMagicPowerTypeCode(const std::string& type);
    static const char* getScopeName(const std::string& scope);
    static const char* getScopeNameOfLabel(const std::string& scope);
    static const char* getMagicBufferCode(int type);
    static bool isTianmingActive(const std::string& mask, int index);
    static long getTime();
    static bool isInActivity();

    // ---- Hooks into the game above (start-up and later parts install them) ----

    // Text of a key of the key-to-text table; the table lives above this
    // layer, so start-up hands over the lookup. "" until then.
    using WordSource = std::function<const char*(const char* key)>;
    static void setWordSource(WordSource source);
    static const char* word(const char* key);

    // Plays a UI effect by number on a node (the UI effects manager installs it).
    using EffectPlayer = std::function<void(int number, marmot::MMNode* node, bool loop, bool onParent)>;
    static void setEffectPlayer(EffectPlayer player);
    // Chooses the companion that "UIShowNPCInfo" shows (the person manager installs it).
    using NpcInfoSelector = std::function<void(int showType, const std::string& id)>;
    static void setNpcInfoSelector(NpcInfoSelector selector);
    // Told of every detail asked for by entity kind and id
    // (showInfoByEntityType), whatever opens: the tap sweep of the tools
    // names a tap's target by it. None by default.
    using EntityInfoWatcher = std::function<void(int kind, const std::string& id)>;
    static void setEntityInfoWatcher(EntityInfoWatcher watcher);
    // Clock of getTime and isInActivity (seconds since 1970, UTC).
    static void setClockForTests(int64_t (*clock)());

    // Tests: drops the shared highlight and selection sprites and the hooks
    // of later parts (effects, companion info, clock); the word source stays.
    static void resetForTests();

private:
    // Tells the person manager which companion "UIShowNPCInfo" is about.
    static void selectNpcInfo(int showType, const std::string& id);
    // Tells the entity info watcher of a detail asked for.
    static void notifyEntityInfo(int kind, const std::string& id);
};

#endif
