#include "standin/world/StandInWorld.h"

#include "standin/LogLine.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldReplies.h"
#include "standin/world/WorldStore.h"

#include <stdlib.h>
#include <algorithm>
#include <climits>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace standin {

namespace {

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The value of "key=value" in a configuration text ("" when absent).
std::string configValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    std::string value;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';') continue;
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.substr(0, eq) == key) value = line.substr(eq + 1);
    }
    return value;
}

}  // namespace

bool StandInWorld::settingsFromBundle(const std::string& bundleRoot, Settings& out)
{
    std::string config;
    std::string info;
    if (!readFile(bundleRoot + "/game.cfg", config) || !readFile(bundleRoot + "/Info.plist", info)) return false;
    out.service.seedHead = configValue(config, "PayloadSeedHead");
    out.service.seedTail = configValue(config, "PayloadSeedTail");
    out.service.openTag = configValue(config, "OpenServiceTag");
    out.service.userTag = configValue(config, "UserServiceTag");
    const std::string key = "<key>CFBundleIdentifier</key>";
    const size_t at = info.find(key);
    const size_t open = at == std::string::npos ? at : info.find("<string>", at + key.size());
    const size_t close = open == std::string::npos ? open : info.find("</string>", open);
    if (close == std::string::npos) return false;
    out.service.bundleId = info.substr(open + 8, close - open - 8);
    out.bundleRoot = bundleRoot;
    return !out.service.seedHead.empty() && !out.service.bundleId.empty();
}

namespace {

// The mails a world is seeded with, dated by its clock as it starts with
// them: a new hero reads them as come today, whatever day the clock says.
void dateSeededMails(WorldState& state)
{
    const long long now = state.now();
    for (WorldMail& mail : state.social.mailbox)
        if (mail.sendTime < kWorldSeedAgeBound)
            mail.sendTime = static_cast<int>(std::min<long long>(std::max(0LL, now - mail.sendTime), INT_MAX));
}

}  // namespace

StandInWorld::StandInWorld(Settings settings, WorldState state)
    : m_settings(std::move(settings)), m_state(std::move(state))
{
    dateSeededMails(m_state);
    // A world kept nowhere keeps its books in memory, by the same road as a
    // kept one: rows read when named, written when changed.
    if (m_state.books.expired()) {
        m_store = WorldStore::inMemory();
        m_store->open(m_state);
    }
}

StandInWorld::~StandInWorld()
{
    stop();
}

bool StandInWorld::start()
{
    if (!m_state.shipped) {
        auto tables = std::make_shared<WorldTables>();
        std::string error;
        if (!tables->load(m_settings.bundleRoot, &error)) {
            log("the world cannot start: " + error);
            return false;
        }
        m_state.shipped = tables;
    }
    // A local run may last long: the service answers as many requests as come.
    m_app.reset(new StandInAppService(m_settings.service, 1 << 30));
    m_checks.reset(new WorldPasswordChecks());
    StandInGameServer::Bounds bounds;
    bounds.signIn = m_settings.signInWithin;
    m_game.reset(new StandInGameServer(m_settings.gamePort, bounds));
    installWorldReplies(*this);
    // A reply that throws fails its own request, never the world: a command
    // gets the error reply the client shows, a request of the app services
    // an error status (500), and the log says which and why.
    m_app->httpServer().setLog([this](const std::string& line) { log(line); });
    // A connection its server closes for a bound is told there too.
    m_game->setLog([this](const std::string& line) { log(line); });
    m_game->setFailureAnswer([this](const StandInGameServer::Command& command, const std::string& what) {
        log("command failed (" + what + "): " + command.line.substr(0, 200));
        return std::vector<StandInGameServer::Step>{worldRefusal(kWorldCannotNow)};
    });
    // Whatever a connected hero sends, what time brought him since comes
    // first, so the answer finds the client at the world's figures.
    m_game->setPrelude([this](const StandInGameServer::Command& command) {
        try {
            return withState([&](WorldState& state) {
                std::vector<StandInGameServer::Step> steps;
                WorldAccount* account = state.sessionAccount(command.connection);
                WorldCharacter* hero = account && account->characterId ? state.hero(account->characterId) : nullptr;
                if (hero == nullptr) return steps;
                const WorldTimeNews news = state.keepTime(*hero);
                if (news.any()) steps = worldTimePushes(state, *hero, news);
                return steps;
            });
        } catch (const WorldNotKept&) {
            // Untold, as it was not kept; the command's own answer says why.
            return std::vector<StandInGameServer::Step>();
        }
    });
    if (!m_app->start()) return false;

    // The resource update's files: a manifest of one text file.
    char folder[] = "/tmp/standin-world-files-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    m_filesRoot = folder;
    m_files.reset(new StandInFileServer(m_filesRoot, 1 << 30));
    // The manifest carries the file's size and MD5 (of exactly this text).
    const std::string text = "Files of the stand-in world's resource update.\n";
    const char* digest = "ba146bcc330c00c427c8eb9924f4a26a";
    const std::string version = "achieve-kq-slave/version/";
    m_files->put(version + "files/world.txt", text);
    m_files->put(version + "downConfig.csv", "id,size,MD5,name,clientPath,serverPath\n1," +
                                                 std::to_string(text.size()) + "," + digest +
                                                 ",world.txt,update/,files/world.txt\n");
    return m_files->start();
}

void StandInWorld::stop()
{
    // Its checks change the state and answer on the servers: they end first.
    if (m_checks) m_checks->stop();
    if (m_app) m_app->stop();
    m_game.reset();
    if (m_files) m_files->stop();
    m_files.reset();
    if (!m_filesRoot.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_filesRoot, ignored);
        m_filesRoot.clear();
    }
}

void StandInWorld::passTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    passTimeLocked();
    unloadLocked();
    // What was kept since the last second goes into the store's file, so
    // the file alone stands after a crash, short of the last second.
    if (m_store) m_store->fold();
}

void StandInWorld::keepWithinRangesLocked()
{
    std::map<long long, WorldCharacter> touched;
    touched.swap(m_state.touched);
    std::string refused;
    for (auto& seen : touched) {
        auto hero = m_state.characters.find(seen.first);
        std::string why;
        // A hero found out of range (a test's) is no worse for the change.
        if (hero == m_state.characters.end() || worldInRange(hero->second, &why) || !worldInRange(seen.second))
            continue;
        hero->second = std::move(seen.second);
        if (refused.empty()) refused = why;
    }
    if (!refused.empty()) throw WorldOutOfRange(refused);
}

void StandInWorld::settleLocked(long long movesBefore)
{
    bool kept = true;
    if (m_state.clock.moves() != movesBefore) kept = passTimeLocked();
    if (kept) kept = keepLocked();
    unloadLocked();
    if (!kept) throw WorldNotKept();
}

bool StandInWorld::playing(int connection) const
{
    // A connection the server never accepted stands for one driven in
    // process (StandInGameServer::answer): it plays until it is replaced.
    return connection > m_game->connectionCount() || m_game->connectionOpen(connection);
}

void StandInWorld::unloadLocked()
{
    // Before the servers run, nobody plays: nothing is let go either.
    if (!m_game || m_state.books.expired()) return;
    std::set<std::string> played;
    for (const auto& session : m_state.sessions)
        if (playing(session.first)) played.insert(session.second);
    std::set<long long> heroes;
    for (auto account = m_state.accounts.begin(); account != m_state.accounts.end();) {
        if (played.count(account->name) == 0) {
            account = m_state.accounts.erase(account);
            continue;
        }
        heroes.insert(account->characterId);
        ++account;
    }
    for (auto hero = m_state.characters.begin(); hero != m_state.characters.end();)
        hero = heroes.count(hero->first) ? std::next(hero) : m_state.characters.erase(hero);
}

bool StandInWorld::passTimeLocked()
{
    if (!m_game || !m_state.shipped) return true;
    // A hero's newest connection is the one he plays on.
    std::map<long long, int> connections;
    for (const auto& session : m_state.sessions) {
        // A closed connection's hero hears nothing; his next look brings it.
        if (!playing(session.first)) continue;
        WorldAccount* account = m_state.account(session.second);
        if (account == nullptr || account->characterId == 0) continue;
        int& newest = connections[account->characterId];
        newest = std::max(newest, session.first);
    }
    std::vector<std::pair<int, std::vector<StandInGameServer::Step>>> news;
    for (const auto& entry : connections) {
        WorldCharacter* hero = m_state.hero(entry.first);
        if (hero == nullptr) continue;
        const WorldTimeNews brought = m_state.keepTime(*hero);
        if (brought.any()) news.emplace_back(entry.second, worldTimePushes(m_state, *hero, brought));
    }
    // What a hero is told is kept before it leaves. Marks alone (where the
    // world last looked) wait for the next change: they bring the same again.
    // Not kept, it is not told: the next look brings it again.
    if (!news.empty() && !keepLocked()) return false;
    for (auto& told : news)
        for (StandInGameServer::Step& step : told.second) m_game->sendTo(told.first, std::move(step));
    return true;
}

void StandInWorld::keepIn(std::unique_ptr<WorldStore> store)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_store = std::move(store);
    keepLocked();
}

WorldStore::Opened StandInWorld::startAgainIn(std::unique_ptr<WorldStore> store, WorldState state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!state.shipped) state.shipped = m_state.shipped;
    // What it kept goes first: its lock, and the rows it held.
    m_store.reset();
    const WorldStore::Opened opened = store->open(state);
    m_state = std::move(state);
    dateSeededMails(m_state);
    m_store = std::move(store);
    return opened;
}

bool StandInWorld::keepLocked()
{
    if (!m_store || m_store->keep(m_state)) return true;
    m_store->undo(m_state);
    return false;
}

void StandInWorld::undoLocked()
{
    if (m_store) m_store->undo(m_state);
}

std::string StandInWorld::serviceUrl() const
{
    return m_app ? m_app->baseUrl() : std::string();
}

std::string StandInWorld::downloadUrl() const
{
    return m_files ? m_files->baseUrl() : std::string();
}

int StandInWorld::gamePort() const
{
    return m_game ? m_game->port() : 0;
}

void StandInWorld::log(const std::string& line)
{
    if (m_log) m_log(logLine(line));
}

}  // namespace standin
