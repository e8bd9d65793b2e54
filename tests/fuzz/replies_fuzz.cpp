// Server replies through the whole client: the controllers, managers and
// screens of every feature headless, the demo player of the stand-in world
// signed in and a screen open. The input is a stream of frames; each picks a
// message type from the type table (or an unknown id) and a body: bytes of
// the input, a valid body of that type with fields dropped, or another
// type's valid body. Each is queued as the socket reader queues a frame and
// one frame of the main loop runs. Afterwards the player model must still
// hold together.
//
// The client, its panel host and the screen it shows stay from one input to
// the next (building a screen is what costs); each input starts from the
// signed-in player's model again (restored only when the last input changed
// it), with popups closed, on the screen shown. Its first byte may name
// another screen and ask for a drawn frame at the end; under the sanitizers
// building a screen costs a few tenths of a second and drawing a frame a
// tenth, so a request is honoured only once enough inputs ran since the last
// one (and always in a run's first input, so an input that found a fault
// replays on its own screen, and for a screen not opened yet in the run).
// Replies whose handler builds a whole screen itself (the temple's current
// task opens the temple) share that allowance:
// otherwise they are passed over. Most inputs deliver their frames and take
// one undrawn step.
//
// Unless the command line says otherwise, libFuzzer does not look for leaks
// after each input (the client keeps caches and screens between inputs, so
// most inputs allocate more than they free, and each such input ran twice
// plus a heap scan; the sanitizer's leak check at exit stays), and keeps
// its list of rare features short (with the default, every feature seen fewer
// than 256 times is searched for in that list on every input, which cost more
// than the input itself). The player's settings are written to memory, not
// to disk, when /dev/shm is there: the login reply saves them with a synced
// write.
//
// With MARMOT_FUZZ_SEED_DIR set, the first run writes seeds there when the
// folder is empty: one per message type (its valid body as input bytes), and
// for every list and result message one that carries another type's valid
// body, one per panel, per type the valid body as a newer server may send
// it (with fields its messages do not declare, and with each of its
// enumeration fields outside its enumeration), and the half-made and
// out-of-range replies of tests/support/game/ReplyCases.h.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/main/Msgs.h"
#include "FuzzSupport.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/platform/MMCommon.h"
#include "tests/support/game/ReplyCases.h"
#include "tests/support/game/ReplyRoad.h"
#include "tests/support/game/ReplySchema.h"

namespace {

marmot::test::ReplyRoad* road = nullptr;
std::vector<int> ids;

using Popup = marmot::test::ReplyRoad::KeptPopup;

// Screens a step may open first: the home screen, the features' panels, the
// settings' gift code (11: the home screen with the gift-code popup, the only
// place its reply is read) and the ranked event's screens: 30 its home page,
// 31 the bracket (which reads the last event's battles and builds their
// popup itself), 32 the home page with the past champions' popup, 35 the
// bracket with the bet popup (each reads a reply of its own); 33 and 34
// (the last event's and one battle's popups) read no reply of their own and
// show the bracket.
// Each screen's seed carries a reply that screen reads where only it reads
// one (otherwise the first type's body).
struct Screen {
    int id;
    int panel;
    Popup popup;
    const char* seedReply;
};
const Screen kScreens[] = {
    {0, 0, Popup::None, nullptr},   {1, 1, Popup::None, nullptr},   {2, 2, Popup::None, nullptr},
    {3, 3, Popup::None, nullptr},   {4, 4, Popup::None, nullptr},   {5, 5, Popup::None, nullptr},
    {6, 6, Popup::None, nullptr},   {7, 7, Popup::None, nullptr},   {8, 8, Popup::None, nullptr},
    {9, 9, Popup::None, nullptr},   {10, 10, Popup::None, nullptr}, {11, 0, Popup::GiftCode, "UseActivationCode"},
    {12, 12, Popup::None, nullptr}, {13, 13, Popup::None, nullptr}, {14, 14, Popup::None, nullptr},
    {15, 15, Popup::None, nullptr}, {16, 16, Popup::None, nullptr}, {17, 17, Popup::None, nullptr},
    {18, 18, Popup::None, nullptr}, {19, 19, Popup::None, nullptr}, {30, 30, Popup::None, "XianWangBaoMing"},
    {31, 31, Popup::None, "XianWangLast"}, {32, 30, Popup::RankedHistory, "XianWangHistory"},
    {33, 31, Popup::None, nullptr}, {34, 31, Popup::None, nullptr}, {35, 31, Popup::RankedBet, "XianWangXiaZhu"},
};
const uint64_t kPanelCount = sizeof kScreens / sizeof kScreens[0];
const uint8_t kKeepScreen = 0x7F;
// At most one screen built (a switch, or a reply that builds one) in this
// many inputs, one drawn frame in that many.
const long kSwitchEvery = 64;
const long kDrawEvery = 32;
long sinceSwitch = kSwitchEvery;
long sinceDraw = kDrawEvery;
long inputs = 0;
// The screen last asked for (an index of kScreens), and those opened once.
uint64_t shownScreen = 0;
bool visited[kPanelCount] = {true};
const int kUnknownIds[] = {0, -1, 12, 1009, 1302, 0x7FFFFFFF};
// Replies whose handler builds a whole screen (under the sanitizers as dear
// as a screen switch).
const char* const kScreenBuilders[] = {"CurrentTempleTask"};
bool buildsScreen(int id)
{
    const std::string name = Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(id));
    for (const char* builder : kScreenBuilders)
        if (name == builder) return true;
    return false;
}

// The player's settings folder in memory when there is a memory file
// system; removed when the run ends normally.
void settingsInMemory()
{
    static std::string folder;
    std::error_code error;
    if (!std::filesystem::is_directory("/dev/shm", error)) return;
    char pattern[] = "/dev/shm/marmot-replies-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder = pattern;
    // What the sign-in left there comes along.
    if (const char* before = std::getenv("MARMOT_DATA_DIR"))
        std::filesystem::copy(before, folder, std::filesystem::copy_options::recursive, error);
    setenv("MARMOT_DATA_DIR", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

// Reads the input from the front, so a seed lays out its frames in order;
// past the end every number is 0 and every run of bytes empty.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t remaining() const { return m_size - m_at; }
    uint64_t number(int bytes)
    {
        uint64_t value = 0;
        for (int i = 0; i < bytes && m_at < m_size; ++i) value |= static_cast<uint64_t>(m_data[m_at++]) << (8 * i);
        return value;
    }
    std::string bytes(size_t count)
    {
        const size_t n = std::min(count, remaining());
        std::string out(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

enum BodyKind : uint8_t { kBytes = 0, kDropped = 1, kOtherType = 2, kCut = 3 };

// One input frame as the seeds write it: the type's index, the kind and the
// body bytes.
std::string seedFrame(uint16_t index, const std::string& body)
{
    std::string out;
    out += static_cast<char>(index & 0xFF);
    out += static_cast<char>(index >> 8);
    out += static_cast<char>(kBytes);
    const uint16_t length = static_cast<uint16_t>(std::min<size_t>(body.size(), 0xFFFF));
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += body.substr(0, length);
    return out;
}

// A list or a result: a body of another type must never pass for one.
bool listOrResult(int id)
{
    const std::string name = Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(id));
    auto ends = [&name](const char* tail) {
        const std::string t = tail;
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    return name.compare(0, 3, "All") == 0 || ends("List") || ends("Result") || ends("Results");
}

void writeSeeds(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_empty(folder, error)) return;
    auto write = [&folder](const std::string& name, const std::string& input) {
        std::ofstream(folder + "/" + name, std::ios::binary) << input;
    };
    size_t lists = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        // On whatever screen is shown.
        write("type-" + std::to_string(ids[i]), std::string(1, static_cast<char>(kKeepScreen)) +
                                                    seedFrame(static_cast<uint16_t>(i), road->validBody(ids[i])));
        if (!listOrResult(ids[i])) continue;
        // The nearest other type with a body that is not empty.
        for (size_t step = 1; step < ids.size(); ++step) {
            const size_t other = (i + step) % ids.size();
            if (road->validBody(ids[other]).empty()) continue;
            std::string input(1, static_cast<char>(kKeepScreen));
            input += static_cast<char>(i & 0xFF);
            input += static_cast<char>(i >> 8);
            input += static_cast<char>(kOtherType);
            input += static_cast<char>(other & 0xFF);
            input += static_cast<char>(other >> 8);
            write("other-" + std::to_string(ids[i]) + "-" + std::to_string(ids[other]), input);
            ++lists;
            break;
        }
    }
    // What a newer server sends in good faith: each type's valid body with
    // fields its messages do not declare, and with each enumeration field
    // the body holds at a value outside its enumeration.
    const marmot::test::ReplySchema& schema = marmot::test::ReplySchema::shared();
    size_t newer = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string message = marmot::test::ReplySchema::messageOfType(ids[i]);
        const std::string valid = road->validBody(ids[i]);
        if (message.empty() || valid.empty()) continue;
        const std::string head(1, static_cast<char>(kKeepScreen));
        write("newer-" + std::to_string(ids[i]),
              head + seedFrame(static_cast<uint16_t>(i), schema.withUndeclared(valid, message)));
        ++newer;
        for (const auto& site : schema.enumFields()) {
            int changed = 0;
            const std::string body = schema.withValue(valid, message, site.message, site.field.number, 99, &changed);
            if (changed == 0) continue;
            write("outside-" + std::to_string(ids[i]) + "-" + site.message + "-" + site.field.name,
                  head + seedFrame(static_cast<uint16_t>(i), body));
            ++newer;
        }
    }
    // The half-made and out-of-range replies the client's tests take it
    // through (tests/support/game/ReplyCases.h), on whatever screen is shown.
    size_t halfMade = 0;
    for (const marmot::test::ReplyCase& c : marmot::test::replyCases(*road)) {
        const auto at = std::find(ids.begin(), ids.end(), c.typeId);
        if (at == ids.end()) continue;
        write("case-" + c.name, std::string(1, static_cast<char>(kKeepScreen)) +
                                    seedFrame(static_cast<uint16_t>(at - ids.begin()), c.body));
        ++halfMade;
    }
    // Each screen, drawn, with its seed reply's valid body.
    auto indexOf = [](const char* name) {
        size_t at = 0;
        while (name != nullptr && at < ids.size() &&
               std::strcmp(Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(ids[at])), name) != 0)
            ++at;
        return name == nullptr || at == ids.size() ? 0 : at;
    };
    for (size_t p = 0; p < kPanelCount; ++p) {
        const size_t type = indexOf(kScreens[p].seedReply);
        write("panel-" + std::to_string(kScreens[p].id), std::string(1, static_cast<char>(p | 0x80)) +
                                                              seedFrame(static_cast<uint16_t>(type), road->validBody(ids[type])));
    }
    size_t fromWorld = 0;
    for (int id : ids) fromWorld += road->fromWorld(id) ? 1 : 0;
    std::printf("replies: %zu seeds written to %s (%zu bodies from the world, the rest from the schema; "
                "%zu lists and results with another type's body; %zu with a newer server's fields or values; "
                "%zu half-made or out of range)\n",
                ids.size(), folder.c_str(), fromWorld, lists, newer, halfMade);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // See above: no leak search after each input, a short list of rare features.
    marmot::fuzz::addDefaultOptions(argc, argv,
                                    {{"-detect_leaks=", "0"}, {"-entropic_feature_frequency_threshold=", "8"}});
    marmot::fuzz::headlessSDL();
    setenv("ALSOFT_DRIVERS", "null", 0);
    road = new marmot::test::ReplyRoad();
    if (!road->ok()) {
        std::fprintf(stderr, "replies: no client to fuzz: %s\n", road->error().c_str());
        std::abort();
    }
    settingsInMemory();
    // The client and its world end when the run ends by its time limit
    // (before the settings' folder goes): the world's files' folder goes
    // with it, and the leak check at exit sees what the client's end leaves.
    std::atexit([] {
        delete road;
        road = nullptr;
    });
    ids = marmot::test::ReplyRoad::typeIds();
    if (const char* folder = std::getenv("MARMOT_FUZZ_SEED_DIR")) writeSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader input(data, size);
    road->restoreModelIfChanged();
    road->closePopups();
    // The first byte: the screen (low seven bits: an index of kScreens, any
    // larger value keeps the screen shown) and whether the input ends with
    // a drawn frame (the top bit).
    const uint64_t first = input.number(1);
    ++sinceSwitch;
    // A run's first input may do all it asks (a fault's input replays so).
    const bool opening = inputs++ == 0;
    const uint64_t asked = first & 0x7F;
    // A screen not opened yet in this run opens at once: the seeds, one per
    // screen and loaded one after another, would otherwise reach one screen
    // in 64.
    if (asked < kPanelCount && (sinceSwitch >= kSwitchEvery || !visited[asked]) &&
        (asked != shownScreen || road->currentPanel() != kScreens[asked].panel)) {
        road->closeKeptPopup();
        road->openPanel(kScreens[asked].panel);
        shownScreen = asked;
        visited[asked] = true;
        sinceSwitch = 0;
    }
    // Again after a reply closed it (the gift code's popup closes on
    // success).
    road->openKeptPopup(kScreens[shownScreen].popup);

    // A bounded number of frames keeps one input quick.
    for (int frame = 0; frame < 24 && input.remaining() > 0; ++frame) {
        const uint64_t pick = input.number(2);
        const size_t unknowns = sizeof kUnknownIds / sizeof kUnknownIds[0];
        const size_t choice = pick % (ids.size() + unknowns);
        const int id = choice < ids.size() ? ids[choice] : kUnknownIds[choice - ids.size()];
        const uint64_t kind = input.number(1) & 3;
        std::string body;
        switch (kind) {
        case kBytes: {
            const size_t length = input.number(2);
            body = input.bytes(length);
            break;
        }
        case kDropped:
            body = marmot::test::dropWireFields(road->validBody(id), input.number(8));
            break;
        case kOtherType:
            body = road->validBody(ids[input.number(2) % ids.size()]);
            break;
        default: {
            const std::string valid =
                marmot::test::dropWireFields(road->validBody(id), input.number(8));
            body = valid.substr(0, valid.empty() ? 0 : input.number(2) % (valid.size() + 1));
            break;
        }
        }
        if (buildsScreen(id)) {
            if (!opening && sinceSwitch < kSwitchEvery) continue;
            sinceSwitch = 0;
        }
        road->deliver(id, body);
    }
    ++sinceDraw;
    if ((first & 0x80) && sinceDraw >= kDrawEvery) {
        road->frames(1);
        sinceDraw = 0;
    } else {
        road->steps(1);
    }
    const std::string problem = road->modelProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "replies: the player model broke: %s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
