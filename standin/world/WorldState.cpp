#include "standin/world/WorldState.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>

#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldReplies.h"

namespace standin {

WorldAccount* WorldState::account(const std::string& name)
{
    for (WorldAccount& account : accounts)
        if (account.name == name) return &account;
    const std::shared_ptr<WorldBooks> kept = books.lock();
    return kept ? kept->loadAccount(*this, name) : nullptr;
}

WorldCharacter* WorldState::hero(long long id)
{
    auto loaded = characters.find(id);
    if (loaded != characters.end()) return &loaded->second;
    const std::shared_ptr<WorldBooks> kept = books.lock();
    WorldCharacter* hero = kept ? kept->loadHero(*this, id) : nullptr;
    // The run's --hero-level reaches a hero made before it when he comes.
    if (hero != nullptr && hero->level < keptHeroLevel) {
        hero->level = keptHeroLevel;
        for (WorldCompanion& companion : hero->companions)
            if (companion.isMain) companion.level = keptHeroLevel;
    }
    return hero;
}

bool WorldState::tokenHeld(const std::string& token) const
{
    for (const WorldAccount& account : accounts)
        if (account.token == token) return true;
    const std::shared_ptr<WorldBooks> kept = books.lock();
    return kept && kept->tokenHeld(token);
}

bool WorldState::accountSetAside(const std::string& name) const
{
    const std::shared_ptr<WorldBooks> kept = books.lock();
    return kept && kept->accountSetAside(name);
}

bool WorldState::accountNameTaken(const std::string& name)
{
    return account(name) != nullptr || accountSetAside(name);
}

WorldAccount& WorldState::addAccount(WorldAccount account)
{
    accounts.push_back(std::move(account));
    return accounts.back();
}

WorldAccount* WorldState::accountSignedInBy(const std::string& name, const std::string& token)
{
    // By the account named, not the first holder of the token: a store of an
    // older world may hold one token under two accounts.
    WorldAccount* named = account(name);
    if (named == nullptr || token.empty() || named->token != token) return nullptr;
    return named;
}

WorldAccount* WorldState::sessionAccount(int connection)
{
    auto session = sessions.find(connection);
    return session == sessions.end() ? nullptr : account(session->second);
}

namespace {

// The latest a clock tells: a year before the last time a record may name.
constexpr long long kLatestNow = kWorldLatest - 366 * 86400LL;

long long within(long long value, long long least, long long most)
{
    return std::min(std::max(value, least), most);
}

}  // namespace

long long WorldClock::now() const
{
    if (m_set) return within(m_at, 0, kLatestNow);
    const long long real = m_realTime ? m_realTime() : static_cast<long long>(std::time(nullptr));
    return within(within(real, 0, kLatestNow) + m_offset, 0, kLatestNow);
}

void WorldClock::shift(long long seconds)
{
    if (m_set) m_at = within(within(m_at, 0, kLatestNow) + within(seconds, -kWorldLatest, kWorldLatest), 0, kLatestNow);
    else m_offset = within(m_offset + within(seconds, -kWorldLatest, kWorldLatest), -kWorldLatest, kWorldLatest);
    ++m_moves;
}

void WorldClock::set(long long seconds)
{
    m_set = true;
    m_at = within(seconds, 0, kLatestNow);
    ++m_moves;
}

void WorldClock::advance(long long seconds)
{
    if (!m_set) set(now());
    m_at = within(m_at + within(seconds, -kWorldLatest, kWorldLatest), 0, kLatestNow);
    ++m_moves;
}

long long WorldTimedEvent::keep(long long now)
{
    if (endsAt == 0) endsAt = std::min(now + lasts, kWorldLatest);
    // Every period that ended since, counted at once: a world away for
    // long (or a short period) would otherwise step through each.
    if (repeats && lasts > 0 && now >= endsAt) {
        const long long ended = (now - endsAt) / lasts + 1;
        endsAt = std::min(endsAt + ended * lasts, kWorldLatest);
        period = std::min(period + ended, kWorldLatest);
    }
    return now < endsAt ? endsAt - now : 0;
}

WorldCharacter* WorldState::heroOf(int connection)
{
    WorldAccount* signedIn = sessionAccount(connection);
    if (signedIn == nullptr || signedIn->characterId == 0) return nullptr;
    WorldCharacter* played = hero(signedIn->characterId);
    if (played == nullptr) return nullptr;
    keepTime(*played);
    // As the change finds him, what time brought included.
    touched.emplace(played->id, *played);
    return played;
}

bool WorldState::keepRegen(WorldCharacter& hero)
{
    const long long at = now();
    bool came = false;
    for (const WorldRegen& regen : worldRegens()) {
        int& pool = hero.*regen.pool;
        long long& since = hero.*regen.since;
        // A full pool does not bank time towards the points it will lack;
        // nor does a clock set back count from the future.
        if (since == 0 || since > at || pool >= regen.cap) {
            since = at;
            continue;
        }
        const long long points = (at - since) / regen.period;
        if (points <= 0) continue;
        const long long room = regen.cap - pool;
        if (points >= room) {
            pool = regen.cap;
            since = at;
        } else {
            pool += static_cast<int>(points);
            since += points * regen.period;
        }
        came = true;
    }
    return came;
}

bool worldPeachHourPassed(long long from, long long to)
{
    if (to <= from) return false;
    // More than a day always holds one.
    if (to - from > 86400) return true;
    for (long long day = from / 86400; day <= to / 86400; ++day)
        for (long long hour : {12, 14, 18, 20}) {
            const long long at = day * 86400 + hour * 3600;
            if (at > from && at <= to) return true;
        }
    return false;
}

WorldTimeNews WorldState::keepTime(WorldCharacter& hero)
{
    const long long at = now();
    WorldTimeNews news;
    news.dayTurned = keepDay(hero);
    news.regenerated = keepRegen(hero);
    news.eventClosed = keepEvents(hero);
    for (long long due : hero.nextFreeDrawAt)
        if (hero.timeSeenAt > 0 && due > hero.timeSeenAt && due <= at) news.drawDue = true;
    news.peachHourPassed = hero.timeSeenAt > 0 && worldPeachHourPassed(hero.timeSeenAt, at);
    hero.timeSeenAt = at;
    return news;
}

bool WorldState::keepEvents(WorldCharacter& hero)
{
    const long long at = now();
    bool closed = false;
    for (WorldTimedEvent* event : {&collectionEvent, &topUpEvent, &treasureEvent, &spendingEvent, &bowlEvent}) {
        if (event->keep(at) > 0 || event->repeats) continue;
        const size_t flag = static_cast<size_t>(event->flag);
        if (flag < hero.activityOpening.size() && hero.activityOpening[flag]) {
            hero.activityOpening[flag] = false;
            closed = true;
        }
    }
    if (hero.events.topUpPeriod != topUpEvent.period) {
        hero.events.topUpPeriod = topUpEvent.period;
        hero.eventToppedUp = 0;
        hero.topUpTiersTaken.clear();
    }
    if (hero.events.spendingPeriod != spendingEvent.period) {
        hero.events.spendingPeriod = spendingEvent.period;
        hero.eventSpent = 0;
        hero.spendingTiersTaken.clear();
    }
    return closed;
}

bool WorldState::keepDay(WorldCharacter& hero)
{
    const long long today = now() / 86400;
    if (hero.day == 0) hero.day = today;
    if (hero.day >= today) return false;
    const long long days = today - hero.day;
    hero.day = today;
    hero.boughtStamina = hero.boughtQi = hero.boughtGodStamina = hero.boughtAttackTimes = 0;
    for (WorldLevelRecord& level : hero.levels) level.attacksToday = 0;
    hero.freeLowDrawsUsed = 0;
    hero.horseRefines = 0;
    hero.sharedToday = false;
    hero.canWorship = true;
    hero.peachNoon = hero.peachNight = false;
    hero.demonLords.summonsLeft = WorldDemonLords().summonsLeft;
    hero.signInSent = false;
    hero.toppedUpToday = hero.dailyTopUpTaken = false;
    hero.events.vipShopBought.assign(hero.events.vipShopBought.size(), false);
    hero.monthCardTakenToday = false;
    hero.monthCardDaysLeft = static_cast<int>(std::max(0LL, hero.monthCardDaysLeft - days));
    // A count the world keeps by itself stays within its range.
    if (worldAdds(hero, hero.loginDays, 1)) hero.loginDays += 1;
    // Yesterday's figures: the arena's place and the tower's climb of the
    // day that ended, or nothing done for a hero away longer.
    worldArenaDayEnds(hero);
    worldTowerDayEnds(*this, hero, days);
    worldTempleDayEnds(*this, hero);
    debate.admired.erase(std::remove(debate.admired.begin(), debate.admired.end(), hero.id), debate.admired.end());
    return true;
}

bool WorldState::nameTaken(const std::string& name) const
{
    for (const auto& hero : characters)
        if (hero.second.name == name) return true;
    const std::shared_ptr<WorldBooks> kept = books.lock();
    if (kept && kept->heroNamed(*this, name)) return true;
    for (const WorldPlayer& player : social.players)
        if (player.name == name) return true;
    for (const WorldArenaPlayer& player : arena.ladder)
        if (player.name == name) return true;
    return false;
}

bool WorldState::playerById(long long id, WorldPlayer& out) const
{
    if (const WorldPlayer* player = social.player(id)) {
        out = *player;
        return true;
    }
    for (const WorldArenaPlayer& player : arena.ladder) {
        if (player.id != id) continue;
        out = {player.id, player.name, player.level, player.rank};
        return true;
    }
    return false;
}

namespace {

// The demo's password hash, made once a process for each password and cost:
// every world of a test program has the demo account, and a hash takes some
// tens of milliseconds.
std::string demoPasswordHash(const std::string& password)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> lock(mutex);
    std::string& hash = made[std::to_string(worldPasswordCost()) + ":" + password];
    if (hash.empty()) hash = worldPasswordHash(password);
    return hash;
}

}  // namespace

WorldState WorldState::demo(const std::string& demoPassword)
{
    WorldState state;
    WorldAccount demo;
    demo.name = "demo";
    demo.password = demoPasswordHash(demoPassword);
    state.addAccount(demo);

    WorldServer first;
    first.id = "1";
    first.name = "青石镇";
    first.recommend = true;
    state.servers.push_back(first);
    WorldServer second;
    second.id = "2";
    second.name = "白云山";
    state.servers.push_back(second);

    state.startKit.companionTypes = {10001, 10002};
    state.startKit.benchTypes = {10003};
    // Stamina pills, evolution pills and rank-up pills.
    state.startKit.items = {{0, 40006, 5}, {0, 40019, 3}, {0, 40010, 2}, {0, 40007, 2}};
    state.startKit.spiritStones = {{0, 10011, 20}, {0, 10003, 4}};
    state.startKit.equipment = {{0, 30001, 1, 0, 1, 20, 0}, {0, 30002, 1, 0, 2, 0, 15}};
    state.startKit.magic = {{0, 20004, 3, 40, 0, 0}, {0, 20003, 1, 0, 0, 0}};
    // The first mount is the one the guide's capture gives; a new hero has
    // won no level yet.
    state.startKit.horseTypes = {60009, 60010, 60012};

    state.social.players = {{7001, "江临风", 36, 12}, {7002, "苏晚晴", 28, 40}, {7003, "石头", 15, 0}};
    state.social.follows = {7001};
    state.social.fans = {7002};
    // Seeded mails are dated by the world's clock when a world starts with
    // them (StandInWorld): until then each carries its age in seconds,
    // below a day (kWorldSeedAgeBound), and at least a minute, so that a
    // mail sent after the start is never as old as they are.
    state.social.mailbox = {
        {8001, 7001, "江临风", "问候", "一起闯荡江湖吧", 0, 0, 100, false},
        {8002, 0, "系统", "登录奖励", "请收下这份礼物", 6, 0, 60, true, "101:40094:500|7:40006:2"},
        {8003, 7002, "苏晚晴", "关注", "苏晚晴关注了你", 4, 0, 200, false},
    };
    state.social.chat = {
        {0, "江湖", "欢迎来到青石镇，祝各位侠士一路顺风！", 4, 10001, 0},
        {7001, "江临风", "有人一起去后山打怪吗？", 1, 10002, 12},
        {7002, "苏晚晴", "我来！等我一下", 1, 10001, 3},
    };
    state.social.announcements = {"新服开启，登录即送元宝"};
    state.arena.ladder = {
        {7101, "慕容青锋", 60, 1, {10079, 10082}, true},
        {7102, "萧寒江", 55, 2, {10081}, true},
        {7103, "秦镇岳", 50, 3, {10080}, true},
        {7104, "陆子川", 42, 4, {10031, 10022}, true},
        {7105, "木人桩", 30, 5, {}, false},
        {7106, "顾长庚", 25, 6, {10024}, true},
    };
    // The debate runs: three positions held, one free; the last winner to worship.
    state.debate.positions = {{7001, "江临风", 10003, 36, 40, 8, 120},
                              {},
                              {7002, "苏晚晴", 10004, 28, 15, 3, 45},
                              {123456789012LL, "慕容青锋", 10041, 60, 90, 18, 300}};
    state.debate.topId = 123456789012LL;
    state.debate.topName = "慕容青锋";
    state.debate.topTypeId = 10041;
    state.debate.topLevel = 60;
    state.debate.topGanwu = 300;
    state.debate.winnerTypeId = 10041;
    state.debate.winnerName = "慕容青锋";
    state.debate.winnerLevel = 60;
    // A world player's demon lord, open to every hero.
    state.friendLords = {{900001, 90008, 7001, "江临风", 32, 5200, 8000, state.now() + 5400, 4}};
    // The ranked event is not held; tests and local runs script its phase.
    state.ranked = rankedDemo(5);
    // A timed sale of two kinds for the next two hours.
    state.sale = {{701, 40006, 5, 0, 50, 5}, {702, 40019, 0, 60, 20, 10}};
    state.saleEndsAt = state.now() + 2 * 3600;
    state.topUpGoods = {{"g6", 6, 60, true},      {"g30", 30, 300, false},   {"g98", 98, 980, false},
                        {"g198", 198, 1980, false}, {"g328", 328, 3280, false}, {"g648", 648, 6480, false}};
    return state;
}

}  // namespace standin
