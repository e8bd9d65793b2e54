#ifndef CLASSES_FRAMEWORK_UTILS_TEMPLATELOOKUP_H
#define CLASSES_FRAMEWORK_UTILS_TEMPLATELOOKUP_H

#include <functional>
#include <string>

// What the award and icon code, the player model's records and the battle
// need of one template of the game tables (companions, magic items,
// equipment, items, mounts, talents, secret arts).
struct TemplateRecord {
    std::string name;
    std::string code;         // icon code
    std::string quality;      // quality number as text
    std::string description;
    std::string typeId;
    std::string awardToString;  // items: the bundle contents of a gift pack
    std::string baseBattlePower;  // magic items: battle power of the kind
    std::string equipType;        // equipment: slot kind "1" to "3"
    std::string sortIndex;        // items: place in the bag
    std::string geniusTypeId;     // mounts: the talent of the first talent slot
    std::string gender;           // companions: decimal number as text
    std::string magicPowerType;   // magic items: decimal number as text
};

// The one table through which the UI kit reads templates. Each table's owner
// registers its finder at start-up (the person manager for companions, soul
// stones and talents, the item manager for magic items, equipment and items,
// the mount manager for mounts, the item manager's secret-art table for
// secret arts). A kind without a finder yields nothing and
// logs why. Main thread only.
class TemplateLookup {
public:
    enum Kind {
        Companion,   // companion template
        SoulStone,   // a soul-stone record made from a companion template (no fallback)
        MagicItem,
        Equipment,
        Item,
        Mount,       // variant: the mount kind of the record made
        Talent,
        SecretArt,   // a row of the secret-art table (no fallback)
        KindCount
    };

    // Fills `out` and answers true when the table has a record for `id`
    // (a table's fallback template counts as a record).
    using Finder = std::function<bool(const std::string& id, int variant, TemplateRecord& out)>;

    static void setFinder(Kind kind, Finder finder);
    static bool hasFinder(Kind kind);
    static bool find(Kind kind, const std::string& id, TemplateRecord& out, int variant = 0);
    // Removes every finder (tests).
    static void reset();

    static const char* kindName(Kind kind);
};

#endif
