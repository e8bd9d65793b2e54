#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTRESMANAGER_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTRESMANAGER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
}

struct TemplateRecord;
class DT_BuffEffect;

// Names and loads the battle's effect armatures: the magic items' charge,
// launch and hit effects (by magic power type and quality), the secret arts'
// effects (by code) and the three banners. Every export is
// "image/battle/<name>/<name>.ExportJson". A battle loads what its rounds need
// before the first one plays; ending the battle unloads the magic items' and
// banners' files (the secret arts' stay loaded). Main thread only.
class FightResManager : public marmot::MMObject {
public:
    // Made on first use (not autoreleased); released by end().
    static FightResManager* getInstance();
    // Unloads what the instance recorded and forgets it (the next getInstance
    // makes an empty one).
    static void end();

    // Loads everything the rounds (DT_BattleRoundResult) need: their opening
    // secret arts, and for every action at any depth its secret arts and, for
    // a magic attack, the magic item's three effects (once per item).
    void initRes(marmot::MMArray* rounds);
    // The glow and the effect of each DT_BuffEffect (nothing for an empty list).
    void initMifaRes(marmot::MMArray* effects);
    // One banner's file, unless it was loaded already.
    void initExtRes(const std::string& name);
    void removeAllRes();

    static std::string fullName(const std::string& name);

    // Magic item effects: kind 0 charge, 1 launch, 2 hit; other kinds give "".
    static std::string getResName(const TemplateRecord& wugong, int kind, bool full);
    static std::string xuqiActionName(const TemplateRecord& wugong);
    static std::string prepareActionName(const TemplateRecord& wugong);
    static std::string attackActionName(const TemplateRecord& wugong);
    // Row by magic power type (6 poison 1, 7 thunder 2, else fire 0) and
    // column by quality ("0"-"2" 0, "3" 1, "4" 2, "5" 3; anything else 0).
    static int indexByMagic(const TemplateRecord& wugong);
    static int indexByQuality(const TemplateRecord& wugong);

    // Secret-art effects: by buff effect, by secret-art record (null: the
    // table's first entry), by table index (outside 0-14: entry 0; bare name).
    static std::string mifaActionName(const DT_BuffEffect* effect, bool full);
    static std::string mifaActionName(const TemplateRecord* mifa, bool full);
    static std::string mifaActionName(int index);
    // The index a secret-art code gives: the digits from its first "0" on,
    // minus one (-1 when the code has no "0").
    static int mifaIndexOfCode(const std::string& code);
    static std::string mifaActiveName();
    // True for the indomitable effect's bare name.
    static bool mifaBuqu(const std::string& name);

    // The banners; each loads its file first.
    static std::string startActionName();
    static std::string winActionName();
    static std::string failActionName();

    // The magic item template of a type id ("20001" when the id has none).
    static TemplateRecord magicItemOf(int64_t typeId);
    // The secret-art record of an id; false when there is none.
    static bool secretArtOf(int64_t typeId, TemplateRecord& out);

    // Told of every export file loaded (true) or unloaded (false), after the
    // armature data manager has done it (tests).
    using LoadObserver = std::function<void(const std::string& path, bool load)>;
    static void setLoadObserver(LoadObserver observer);

    const std::vector<int64_t>& loadedMagicItems() const { return m_wugongIds; }
    const std::vector<std::string>& loadedBanners() const { return m_extNames; }

private:
    FightResManager() = default;
    void initActionRes(marmot::MMObject* action);
    static void load(const std::string& path);
    static void unload(const std::string& path);

    std::vector<int64_t> m_wugongIds;
    std::vector<std::string> m_extNames;
};

#endif
