// The game server's login: "PlatformLogin" with the sign-in token, hero
// creation ("CreateCharacter name sex"), and the player's state that follows
// a login of a player with a hero.

#include <json/json.h>

#include <algorithm>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/JsonText.h"
#include "standin/StandInHorses.h"
#include "standin/StandInItems.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldNames.h"
#include "standin/world/WorldReplies.h"

namespace standin {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

namespace {

// The login screen's own words for an account or token it does not know.
const char* const kSignInRefused = "账号或密码错误，请重新输入";
// The client's words for an account that cannot play ("BlockAccount"): an
// account whose row, or whose hero's, the store keeps set aside, as it
// cannot be read. Never a new hero in his place.
const char* const kAccountSetAside = "您的账号已被冻结，如有疑问请联系客服";
constexpr int kAnotherOnline = 1002;

}  // namespace

int worldCompanionQuality(const WorldTables& tables, long long typeId)
{
    const WorldTemplate* found = tables.companion(typeId);
    return found == nullptr ? 0 : found->quality;
}

int worldBattlePower(const WorldTables& tables, const WorldCharacter& hero)
{
    return worldSidePower(worldLineupFighters(tables, hero));
}

StandInGameServer::Step worldBattlePowerUpdate(const WorldTables& tables, const WorldCharacter& hero)
{
    P::UpdateBattlePower update;
    update.set_battlepower(worldBattlePower(tables, hero));
    return Step::makeReply(511, update);  // "DataUpdateBattlePower"
}

StandInGameServer::Step worldCompanionUpdate(const WorldTables& tables, const WorldCompanion& companion,
                                             const WorldCharacter* owner)
{
    P::UpdateNpcList update;
    fillWorldCompanion(tables, companion, update.add_list(), owner);
    return Step::makeReply(302, update);  // "DataUpdateNpcList"
}

std::vector<Step> worldCompanionChanges(const WorldTables& tables, const WorldCharacter& before,
                                        const WorldCharacter& after)
{
    std::vector<Step> steps;
    for (const WorldCompanion& companion : after.companions) {
        P::Npc now;
        fillWorldCompanion(tables, companion, &now, &after);
        // A companion who joined came with his own record.
        P::Npc was;
        bool known = false;
        for (const WorldCompanion& old : before.companions) {
            if (old.id != companion.id) continue;
            fillWorldCompanion(tables, old, &was, &before);
            known = true;
        }
        if (known && was.SerializeAsString() != now.SerializeAsString())
            steps.push_back(worldCompanionUpdate(tables, companion, &after));
    }
    if (worldBattlePower(tables, before) != worldBattlePower(tables, after))
        steps.push_back(worldBattlePowerUpdate(tables, after));
    return steps;
}

int worldNextLevelExp(const WorldTables& tables, const WorldCharacter& hero)
{
    const WorldPlayerLevel* row = tables.playerLevel(hero.level);
    return row ? row->upgradeNeed : 0;
}

std::vector<WorldAward> worldLevelUpAward(const std::string& text, int vip)
{
    std::vector<WorldAward> awards = worldAwards(text);
    // The level-up panel raises its first ingot entry by a tenth per VIP level.
    for (WorldAward& award : awards) {
        if (award.kind != 7 || award.typeId != kWorldIngotItem) continue;
        award.count = static_cast<int>(award.count + (vip * 0.1) * award.count);
        break;
    }
    return awards;
}

namespace {

// The award of reaching a player level, as the level-up panel shows it.
std::vector<WorldAward> levelAward(const WorldTables& tables, int level, int vip)
{
    const WorldPlayerLevel* row = tables.playerLevel(level);
    return worldLevelUpAward(row ? row->award : std::string(), vip);
}

}  // namespace

P::Equip worldEquipRecord(const WorldEquipment& piece)
{
    P::Equip equip;
    equip.set_id(piece.id);
    equip.set_equiptorid(piece.wearer);
    equip.set_typeid_(piece.typeId);
    equip.set_level(piece.level);
    if (piece.attack > 0) equip.set_attack(piece.attack);
    if (piece.defense > 0) equip.set_defense(piece.defense);
    if (piece.life > 0) equip.set_hp(piece.life);
    equip.set_battlepower(10 * piece.level);
    equip.set_satisfied(true);
    return equip;
}

void worldLevelUpGrant(WorldState& state, WorldCharacter& hero, const std::vector<WorldAward>& award, int what,
                       std::vector<Step>& pushes)
{
    const int coin = hero.coin, dollar = hero.dollar, merit = hero.merit;
    // The bag's gains; the record's follow in the caller's character update.
    worldGrant(state, hero, award, nullptr, pushes, false);
    P::LevelUpAward notice;
    notice.set_dollar(hero.dollar - dollar);
    notice.set_coin(hero.coin - coin);
    notice.set_drugs(0);
    notice.set_merit(hero.merit - merit);
    notice.set_ischaracter(what);
    pushes.push_back(Step::makeReply(212, notice));  // "LevelUpAward"
}

int worldGainExp(WorldState& state, WorldCharacter& hero, int exp, std::vector<Step>& pushes)
{
    const WorldTables& tables = state.tables();
    int risen = 0;
    hero.exp += std::max(0, exp);
    for (int need = worldNextLevelExp(tables, hero); need > 0 && hero.exp >= need && tables.playerLevel(hero.level + 1);
         need = worldNextLevelExp(tables, hero)) {
        hero.exp -= need;
        ++hero.level;
        ++risen;
        for (WorldCompanion& companion : hero.companions)
            if (companion.isMain) companion.level = hero.level;
        worldLevelUpGrant(state, hero, levelAward(tables, hero.level, hero.vip), 0, pushes);
    }
    // The hero's own companion rose with him: its record and the lineup's power.
    if (risen > 0) {
        for (const WorldCompanion& companion : hero.companions)
            if (companion.isMain) pushes.push_back(worldCompanionUpdate(tables, companion, &hero));
        pushes.push_back(worldBattlePowerUpdate(tables, hero));
    }
    return risen;
}

void fillWorldCharacter(const WorldTables& tables, const WorldCharacter& hero, P::CharacterInfo* info)
{
    info->set_id(hero.id);
    info->set_name(hero.name);
    info->set_level(hero.level);
    info->set_exp(hero.exp);
    info->set_nextlevelexp(worldNextLevelExp(tables, hero));
    info->set_dollar(hero.dollar);
    info->set_coin(hero.coin);
    info->set_vip(hero.vip);
    info->set_vipexp(hero.vipExp);
    info->set_stamina(hero.stamina);
    info->set_godstamina(hero.godStamina);
    info->set_battlepower(worldBattlePower(tables, hero));
    info->set_merit(hero.merit);
    info->set_believernumber(hero.believers);
    info->set_templelevel(hero.templeLevel);
    info->set_userguidestep(hero.guideStep);
    info->set_horseinterferecount(0);
    info->set_todayrefreshhorsegeniuscount(std::max(0, tables.horseRefineLimit(hero.vip) - hero.horseRefines));
    info->set_horsegeniusinterferecount(hero.horseGoldIn);
    info->set_boughtattackleveltime(hero.boughtAttackTimes);
    info->set_buystaminatime(hero.boughtStamina);
    info->set_buyqitime(hero.boughtQi);
    info->set_buygodstaminatime(hero.boughtGodStamina);
    info->set_qi(hero.qi);
    info->set_cantakearenatopaward(hero.canTakeTopArenaAward);
    info->set_hastoppedup(hero.topUps >= 1);
    info->set_hastakenfirsttopupaward(hero.firstTopUpTaken);
    info->set_secondtoppedup(hero.topUps >= 2);
    info->set_hastakensecondtopupaward(hero.secondTopUpTaken);
    info->set_hastoppeduptoday(hero.toppedUpToday);
    info->set_hastakendailytopupaward(hero.dailyTopUpTaken);
    for (bool open : hero.activityOpening) info->add_activityopening(open);
}

namespace {

// Where the ids of the start kit's bench companions begin.
constexpr long long kBenchIdBase = 3000000000LL;

void fillCompanion(const WorldTables& tables, const WorldCompanion& companion, P::Npc* npc,
                   const WorldCharacter* owner)
{
    const WorldFigures figures = worldCompanionFigures(tables, companion, owner);
    const WorldFigures base = worldFigures(tables, companion.typeId, 1, 0, 0);
    npc->set_id(companion.id);
    npc->set_typeid_(companion.typeId);
    npc->set_level(companion.level);
    npc->set_position(companion.position);
    npc->set_ismain(companion.isMain);
    npc->set_relation(owner ? worldRelation(tables, *owner, companion) : 0);
    npc->set_attack(figures.attack);
    npc->set_defense(figures.defence);
    npc->set_magic(figures.magic);
    npc->set_maxhp(figures.life);
    npc->set_baseattack(base.attack);
    npc->set_basedefense(base.defence);
    npc->set_basemagic(base.magic);
    npc->set_basehp(base.life);
    npc->set_battlepower(figures.power);
    npc->set_npcclass(companion.quality);
    npc->set_potential(companion.potential);
    npc->set_evolvelevel(companion.evolveLevel);
    npc->set_inxiulian(false);
    npc->set_inhufa(owner != nullptr && worldIsProtector(*owner, companion.id));
    npc->set_activatedmifaindex(0);
}

}  // namespace

std::vector<Step> worldOwnedLists(const WorldState& state, const WorldCharacter& hero)
{
    const WorldTables& tables = state.tables();
    std::vector<Step> steps;
    P::AllNpc companions;
    for (const WorldCompanion& companion : hero.companions)
        fillCompanion(tables, companion, companions.add_npclist(), &hero);
    steps.push_back(Step::makeReply(401, companions));

    P::AllEquip equipment;
    for (const WorldEquipment& piece : hero.equipment) *equipment.add_equiplist() = worldEquipRecord(piece);
    steps.push_back(Step::makeReply(402, equipment));
    P::AllMagic magicItems;
    for (const WorldMagic& magic : hero.magic) *magicItems.add_magiclist() = worldMagicRecord(tables, magic);
    steps.push_back(Step::makeReply(403, magicItems));

    P::AllItem items;
    for (const WorldItem& owned : hero.items) {
        P::Item* item = items.add_itemlist();
        item->set_id(owned.id);
        item->set_typeid_(owned.typeId);
        item->set_count(owned.count);
    }
    steps.push_back(Step::makeReply(406, items));
    P::AllSpirit stones;
    for (const WorldItem& stack : hero.spiritStones) {
        P::Spirit* record = stones.add_spiritlist();
        record->set_id(stack.id);
        record->set_typeid_(stack.typeId);
        record->set_count(stack.count);
    }
    steps.push_back(Step::makeReply(405, stones));
    steps.push_back(Step::makeReply(StandInHorses::kAllHorse, StandInHorses::all(hero.horses)));
    return steps;
}

namespace {

// Replies to a login of a player with a hero: the login, the owned lists
// (type 402 carries the equipment, 403 the magic items), the level records
// and, last, the all-state notice on which the client builds its main view.
std::vector<Step> stateOf(const WorldState& state, const WorldCharacter& hero)
{
    const WorldTables& tables = state.tables();
    std::vector<Step> steps;
    P::Login login;
    login.set_label(1);
    fillWorldCharacter(tables, hero, login.mutable_character());
    login.set_needshowguide(hero.guideStep < 11);
    login.set_createtime(hero.createdMillis);
    steps.push_back(Step::makeReply(1, login));
    for (Step& step : worldOwnedLists(state, hero)) steps.push_back(std::move(step));

    steps.push_back(Step::makeReply(51, worldLevelRecords(state, hero)));
    steps.push_back(worldRecruitInfo(state, hero));

    P::AllInfo all;
    all.set_exp(hero.exp);
    all.set_nextlevelexp(worldNextLevelExp(tables, hero));
    steps.push_back(Step::makeReply(4, all));
    return steps;
}

// The hero and its start kit, filed under a new id.
WorldCharacter makeHero(WorldState& state, const std::string& name, long long heroType)
{
    WorldCharacter hero;
    hero.id = state.nextId++;
    hero.name = name;
    hero.heroTypeId = heroType;
    // A new hero has finished no guide stage yet.
    hero.guideStep = 0;
    hero.level = state.startKit.level;
    hero.createdMillis = state.now() * 1000;
    WorldCompanion self;
    self.id = state.nextId++;
    self.typeId = heroType;
    self.quality = worldCompanionQuality(state.tables(), heroType);
    self.level = hero.level;
    self.isMain = true;
    self.position = 1;
    hero.companions.push_back(self);
    int position = 2;
    for (long long type : state.startKit.companionTypes) {
        WorldCompanion companion;
        companion.id = state.nextId++;
        companion.typeId = type;
        companion.quality = worldCompanionQuality(state.tables(), type);
        companion.position = position++;
        hero.companions.push_back(companion);
    }
    for (long long type : state.startKit.benchTypes) {
        WorldCompanion companion;
        companion.id = kBenchIdBase + state.nextId++;
        companion.typeId = type;
        companion.quality = worldCompanionQuality(state.tables(), type);
        hero.companions.push_back(companion);
    }
    for (WorldItem item : state.startKit.items) {
        item.id = state.nextId++;
        hero.items.push_back(item);
    }
    for (WorldItem stones : state.startKit.spiritStones) {
        stones.id = state.nextId++;
        hero.spiritStones.push_back(stones);
    }
    for (WorldEquipment piece : state.startKit.equipment) {
        piece.id = state.nextId++;
        hero.equipment.push_back(piece);
    }
    for (WorldMagic magic : state.startKit.magic) {
        magic.id = state.nextId++;
        hero.magic.push_back(magic);
    }
    for (long long type : state.startKit.horseTypes) {
        WorldHorse horse;
        horse.id = state.nextId++;
        horse.typeId = type;
        // The first slot holds the type's innate talent; the others open
        // one by one in the talent popup.
        if (const long long innate = state.tables().horseInnateTalent(type)) horse.talents = {innate};
        hero.horses.push_back(horse);
    }
    hero.levels = state.startKit.levels;
    hero.currentLevelId = state.startKit.currentLevelId;
    return hero;
}

}  // namespace

void fillWorldCompanion(const WorldTables& tables, const WorldCompanion& companion, P::Npc* npc,
                        const WorldCharacter* owner)
{
    fillCompanion(tables, companion, npc, owner);
}

void installLoginReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("PlatformLogin", [&world](const StandInGameServer::Command& command) {
        Json::Value request;
        readJson(command.line, request);
        const std::string name =
            request.isObject() && request["Account"].isString() ? request["Account"].asString() : "";
        const std::string token =
            request.isObject() && request["Password"].isString() ? request["Password"].asString() : "";

        std::vector<Step> steps;
        std::vector<int> displaced;
        bool refused = false;
        world.withState([&](WorldState& state) {
            // A token signs in only the account it was handed to, named with
            // it: never the account of whoever else holds the same token.
            WorldAccount* account = state.accountSignedInBy(name, token);
            P::Login login;
            login.set_label(1);
            WorldCharacter* hero = account && account->characterId ? state.hero(account->characterId) : nullptr;
            const bool setAside = account ? account->characterId != 0 && hero == nullptr : state.accountSetAside(name);
            if (account == nullptr || setAside) {
                login.set_error(P::LOGIN_ERROR_FAILED);
                login.set_errormessage(setAside ? kAccountSetAside : kSignInRefused);
                steps.push_back(Step::makeReply(1, login));
                // Whatever it played before, the connection now plays nobody.
                state.sessions.erase(command.connection);
                refused = true;
                return;
            }
            // One connection plays an account: an older one is told and closed.
            for (auto session = state.sessions.begin(); session != state.sessions.end();) {
                if (session->second == account->name && session->first != command.connection) {
                    displaced.push_back(session->first);
                    session = state.sessions.erase(session);
                } else {
                    ++session;
                }
            }
            state.sessions[command.connection] = account->name;
            world.gameServer().signedIn(command.connection);
            if (hero == nullptr) {
                // No hero yet: character id 0 sends the player to hero creation.
                login.mutable_character()->set_id(0);
                login.mutable_character()->set_horseinterferecount(0);
                login.mutable_character()->set_horsegeniusinterferecount(0);
                login.set_needshowguide(!state.offerGuideSkip);
                steps.push_back(Step::makeReply(1, login));
                return;
            }
            // The login carries the whole state: what time brought is in it.
            state.keepTime(*hero);
            steps = stateOf(state, *hero);
            for (Step& step : worldSocialPushes(state)) steps.push_back(std::move(step));
        });
        for (int connection : displaced) {
            // A connection the client has closed already needs no word.
            if (!world.gameServer().connectionOpen(connection)) continue;
            P::AnotherOnline notice;
            notice.set_placeholder(true);
            world.gameServer().sendTo(connection, Step::makeReply(kAnotherOnline, notice));
            world.gameServer().sendTo(connection, Step::makeClose());
            world.log("signed in elsewhere: " + name + " (connection " + std::to_string(connection) + " closed)");
        }
        world.log(refused ? "login refused: " + name : "login " + name + (steps.size() > 1 ? ": with a hero" : ""));
        return steps;
    });

    server.onCommand("CreateCharacter", [&world](const StandInGameServer::Command& command) {
        // "<sequence> CreateCharacter <name> <sex code>"
        const std::vector<std::string> words = commandArguments(command.line);
        const std::string name = words.empty() ? "" : words[0];
        const std::string sex = words.size() < 2 ? "" : words[1];
        // A name the creation screen could not have sent (a character its
        // rule refuses, wider than six Chinese characters) is refused with
        // the answer for special characters, before any name is looked up.
        const WorldNameFault fault = worldHeroNameFault(name);
        std::vector<Step> steps;
        const char* refused = nullptr;
        world.withState([&](WorldState& state) {
            P::CreateCharacterResult result;
            P::CreateAccountError error = P::CREATE_ACCOUNT_ERROR_NAME_EXISTS;
            WorldAccount* account = state.sessionAccount(command.connection);
            if (account == nullptr || account->characterId != 0) refused = "no account without a hero";
            else if (fault != WorldNameFault::None) {
                refused = fault == WorldNameFault::Length ? "wider than six Chinese characters"
                                                          : "a character no name takes";
                error = P::CREATE_ACCOUNT_ERROR_NAME_HAS_SPECIAL_CHARACTER;
            } else if (state.nameTaken(name)) refused = "the name is taken";
            if (refused != nullptr) {
                result.set_error(error);
                steps.push_back(Step::makeReply(16, result));
                return;
            }
            WorldCharacter hero = makeHero(state, name, sex == "10901" ? 10901 : 10902);
            account->characterId = hero.id;
            state.characters[hero.id] = hero;
            steps.push_back(Step::makeReply(16, result));
            for (Step& step : stateOf(state, hero)) steps.push_back(std::move(step));
            for (Step& step : worldSocialPushes(state)) steps.push_back(std::move(step));
        });
        // A name refused for what it holds is told by its size alone.
        if (refused == nullptr) world.log("hero created: " + name);
        else if (fault != WorldNameFault::None)
            world.log("hero creation refused (" + std::string(refused) + "): a name of " +
                      std::to_string(name.size()) + " bytes");
        else world.log("hero creation refused (" + std::string(refused) + "): " + name);
        return steps;
    });
}

}  // namespace standin
