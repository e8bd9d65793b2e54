// Parse and write throughput of the largest routine wire body: the all-state
// lists with 200 companions and 500 bag items, every field of each record set.
#include <benchmark/benchmark.h>

#include <string>

#include "Classes/main/protocol/Morvane.pb.h"

namespace {

// Every value is derived from i alone, so the body has the same bytes in each run and the
// throughput figures can be compared.
void fillNpc(Vx::Protocol::Npc* npc, int i)
{
    npc->set_id(100000000000LL + i);
    npc->set_name("companion " + std::to_string(i));
    npc->set_position(i % 8);
    // With 200 companions the modulo never wraps, so the types run from 10001 to 10200 without
    // repeats.
    npc->set_typeid_(10001 + i % 300);
    npc->set_maxhp(12000 + i * 7);
    npc->set_attack(1500 + i);
    npc->set_defense(900 + i);
    npc->set_magic(700 + i);
    npc->set_exp(i * 311);
    npc->set_npcclass(i % 5);
    npc->set_level(1 + i % 120);
    npc->set_nextlevelexp(100000 + i);
    npc->set_baseattack(1000 + i);
    npc->set_basedefense(600 + i);
    npc->set_basehp(8000 + i);
    npc->set_basemagic(500 + i);
    npc->set_ismain(i == 0);
    npc->set_relation(i % 64);
    npc->set_battlepower(25000 + i * 13);
    npc->set_potential(i % 200);
    npc->set_evolvelevel(i % 10);
    npc->set_inxiulian(i % 3 == 0);
    npc->set_inhufa(i % 4 == 0);
    npc->set_activatedmifaindex(i % 3);
    npc->set_seq(i);
}

void fillItem(Vx::Protocol::Item* item, int i)
{
    item->set_id(200000000000LL + i);
    item->set_name("item " + std::to_string(i));
    item->set_typeid_(30001 + i % 900);
    item->set_count(1 + i % 99);
    // Whole days in seconds, from 0 up to 29 * 86400 = 2,505,600.
    item->set_remainingseconds(86400LL * (i % 30));
    item->set_alreadytopupmoney(i % 1000);
    item->set_opendollar(i % 50);
    item->set_requiredtopupmoney(100 * (i % 20));
    item->set_seq(i);
}

std::string allStateBody(int companions, int items)
{
    Vx::Protocol::AllInfo info;
    for (int i = 0; i < companions; ++i) {
        // add_npclist returns a record that info owns, so it is filled in place and nothing has to
        // be freed.
        fillNpc(info.add_npclist(), i);
    }
    for (int i = 0; i < items; ++i) {
        fillItem(info.add_itemlist(), i);
    }
    info.set_exp(123456);
    info.set_nextlevelexp(234567);
    return info.SerializeAsString();
}

void BM_AllInfoParse(benchmark::State& state)
{
    const std::string body = allStateBody(200, 500);
    for (auto _ : state) {
        // A new message per pass keeps storage from being reused, so allocation and destruction
        // are part of the parse time.
        Vx::Protocol::AllInfo info;
        bool ok = info.ParseFromArray(body.data(), static_cast<int>(body.size()));
        benchmark::DoNotOptimize(ok);
    }
    // Both factors are widened before multiplying, so the product is formed in 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_AllInfoParse);

void BM_AllInfoSerialize(benchmark::State& state)
{
    const std::string body = allStateBody(200, 500);
    Vx::Protocol::AllInfo info;
    // Parsing happens once, outside the loop; only sizing and writing are timed.
    info.ParseFromArray(body.data(), static_cast<int>(body.size()));
    std::string out;
    for (auto _ : state) {
        // SerializeToArray fails if the buffer is too small, so the size is computed first. The
        // message doesn't change, so only the first pass has to grow the string.
        out.resize(info.ByteSizeLong());
        bool ok = info.SerializeToArray(&out[0], static_cast<int>(out.size()));
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_AllInfoSerialize);

// What a handler that re-posts a body does: parse, then write it again.
void BM_AllInfoParseAndSerialize(benchmark::State& state)
{
    const std::string body = allStateBody(200, 500);
    std::string out;
    for (auto _ : state) {
        // The message is rebuilt in each pass, while the output string outlives the loop body and
        // keeps its capacity.
        Vx::Protocol::AllInfo info;
        info.ParseFromArray(body.data(), static_cast<int>(body.size()));
        out.resize(info.ByteSizeLong());
        bool ok = info.SerializeToArray(&out[0], static_cast<int>(out.size()));
        benchmark::DoNotOptimize(ok);
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
    // The body counts once per round trip although it is both read and written, so this rate is
    // directly comparable with the two benchmarks above.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_AllInfoParseAndSerialize);

}  // namespace
