// Audio engine benchmarks: effects started per second while all 32 sources are busy,
// and the decode time of a 3-minute MP3 (written once per run, removed at exit, so
// every repetition decodes it). Repetitions run interleaved; medians are printed.
//
//   ALSOFT_DRIVERS=null ./bench_audio_bench

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include "BenchMedians.h"
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MarmotAudio/CDBufferManager.h"
#include "MarmotAudio/CDOpenALSupport.h"
#include "MarmotAudio/CDSoundEngine.h"

namespace {

using MarmotAudio::CDSoundEngine;

std::string tempPath(const char* name) {
    return std::string("/tmp/marmot_audio_bench_") + std::to_string(getpid()) + "_" + name;
}

// A stereo 44.1 kHz tone with a slow sweep, so the encoder has real work.
bool writeTone(const std::string& path, int format, int seconds) {
    SF_INFO info = SF_INFO();
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const int chunk = 44100;
    std::vector<short> samples(chunk * 2);
    double phase = 0.0;
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < chunk; ++i) {
            phase += 2.0 * M_PI * (220.0 + 0.5 * (s * chunk + i) / 44100.0) / 44100.0;
            short v = static_cast<short>(12000.0 * std::sin(phase));
            samples[2 * i] = v;
            samples[2 * i + 1] = static_cast<short>(-v);
        }
        sf_writef_short(f, samples.data(), chunk);
    }
    sf_close(f);
    return true;
}

// An engine on the default device (ALSOFT_DRIVERS=null on machines without sound),
// or on a loopback device when there is no device at all.
std::unique_ptr<CDSoundEngine> makeEngine() {
    std::unique_ptr<CDSoundEngine> engine(new CDSoundEngine());
    if (!engine->functioning()) {
        CDSoundEngine::setLoopbackRendering(true);
        engine.reset(new CDSoundEngine());
        CDSoundEngine::setLoopbackRendering(false);
    }
    return engine;
}

void BM_PlaySoundWith32SourcesBusy(benchmark::State& state) {
    std::unique_ptr<CDSoundEngine> engine = makeEngine();
    if (!engine->functioning()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    std::vector<short> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<short>(8000 * std::sin(i * 0.05));
    engine->loadBufferFromData(0, tone.data(), MarmotAudio::kCDFormatMono16, int(tone.size() * 2), 44100);
    for (int i = 0; i < engine->sourceTotal(); ++i) engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    for (auto _ : state) {
        // Every source plays: each start takes the oldest one over.
        benchmark::DoNotOptimize(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["sources"] = engine->sourceTotal();
}
BENCHMARK(BM_PlaySoundWith32SourcesBusy);

// The facade's path: path lookup in the buffer manager, then the play.
void BM_PlayEffectByPathWith32SourcesBusy(benchmark::State& state) {
    std::unique_ptr<CDSoundEngine> engine = makeEngine();
    if (!engine->functioning()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    MarmotAudio::CDBufferManager buffers(engine.get());
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back(tempPath(("fx" + std::to_string(i) + ".wav").c_str()));
        writeTone(paths.back(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
        buffers.bufferForFile(paths.back(), true);
    }
    for (int i = 0; i < engine->sourceTotal(); ++i) {
        engine->playSound(buffers.bufferForFile(paths[i % 8], false), 0, 1.0f, 0.0f, 1.0f, true);
    }
    size_t n = 0;
    for (auto _ : state) {
        int id = buffers.bufferForFile(paths[n++ & 7], true);
        benchmark::DoNotOptimize(engine->playSound(id, 0, 1.0f, 0.0f, 1.0f, false));
    }
    state.SetItemsProcessed(state.iterations());
    for (const std::string& p : paths) std::remove(p.c_str());
}
BENCHMARK(BM_PlayEffectByPathWith32SourcesBusy);

// The MP3 every repetition decodes: written on first use, removed when the
// program ends.
struct Mp3Fixture {
    std::string path = tempPath("three_minutes.mp3");
    bool written = writeTone(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 180);
    ~Mp3Fixture() { std::remove(path.c_str()); }
};

void BM_DecodeThreeMinuteMp3(benchmark::State& state) {
    static const Mp3Fixture fixture;
    const std::string& path = fixture.path;
    if (!fixture.written) {
        state.SkipWithError("cannot write the MP3 fixture");
        return;
    }
    int size = 0, format = 0, rate = 0;
    for (auto _ : state) {
        MarmotAudio::CDAudioData data = MarmotAudio::CDGetOpenALAudioData(path, &size, &format, &rate);
        if (!data) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["seconds_of_audio"] = double(size) / 4.0 / 44100.0;
}
BENCHMARK(BM_DecodeThreeMinuteMp3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    marmot::bench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    marmot::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians per iteration:\n");
    marmot::bench::printMedians("wall clock", reporter.real);
    benchmark::Shutdown();
    return 0;
}
