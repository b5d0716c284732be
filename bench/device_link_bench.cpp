// The device link's costs against the emulated keyboard on the virtual bus:
//   exchange_vs_raw      one command through CommandChannel (built, checksummed,
//                        locked, logged to the silent trace, paired, status checked)
//                        against a bare 64-byte send and receive on the same socket;
//   keymap_write_vs_raw  a 512-byte key-map write (ten exchanges) against ten bare ones;
//   detect_idle_cpu      CPU seconds per wall second of the detection thread while the
//                        keyboard stays plugged and nothing changes.
// Each benchmark opens its own handle: the keyboard sends every reply to every open
// handle, so two open handles would each see the other's replies.

#include "device/command_channel.h"
#include "device/command_report.h"
#include "device/device_detector.h"
#include "device/vhid_sidecar.h"
#include "device/virtual_hid_bus.h"
#include "support/bench_ratios.h"
#include "support/one_cpu.h"
#include "support/raw_handle.h"
#include "tr70-sim/sim_keyboard.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace tr70 {
namespace {

using bench::RawHandle;

constexpr const char* kSimName = "bench";

// A private bus folder with one emulated keyboard for the whole program.
class BenchKeyboard {
public:
    BenchKeyboard() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tr70-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        setenv("TR70_VHID_DIR", dir_.c_str(), 1);
        sim::SimOptions options;
        options.name = kSimName;
        keyboard_ = std::make_unique<sim::SimKeyboard>(options);
        std::string error;
        if (!keyboard_->Start(&error)) {
            std::fprintf(stderr, "cannot start the emulator: %s\n", error.c_str());
            std::abort();
        }
    }
    ~BenchKeyboard() {
        keyboard_->Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string VendorPath() const { return keyboard_->VendorPath(); }
    std::string SocketPath() const { return VirtualSocketPath(dir_, keyboard_->InterfaceName()); }

private:
    std::string dir_;
    std::unique_ptr<sim::SimKeyboard> keyboard_;
};

BenchKeyboard& Keyboard() {
    static BenchKeyboard keyboard;
    return keyboard;
}

std::array<uint8_t, 64> Request(CommandCode code, uint8_t length, uint16_t offset,
                                const uint8_t* payload) {
    CommandReport report;
    report.Reset(code);
    report.SetChunk(length, offset);
    if (payload) report.SetPayload({payload, length});
    report.Seal();
    return report.Bytes();
}

void BM_ChannelExchange(benchmark::State& state) {
    CommandChannel channel;
    if (!channel.Open(Keyboard().VendorPath())) return state.SkipWithError("cannot open");
    for (auto _ : state)
        if (channel.BeginTransfer() != kCommandOk) return state.SkipWithError("exchange failed");
}

void BM_RawExchange(benchmark::State& state) {
    RawHandle raw(Keyboard().SocketPath());
    const auto request = Request(CommandCode::kBeginTransfer, 0, 0, nullptr);
    std::array<uint8_t, 64> reply{};
    for (auto _ : state)
        if (!raw.Exchange(request, reply)) return state.SkipWithError("exchange failed");
}

// The transport alone: HidDevice write and read, no channel (where the cost lies).
void BM_HidDeviceExchange(benchmark::State& state) {
    HidDevice device;
    if (!device.Open(Keyboard().VendorPath(), true, true, true, false)) return state.SkipWithError("cannot open");
    const auto request = Request(CommandCode::kBeginTransfer, 0, 0, nullptr);
    std::array<uint8_t, 64> reply{};
    size_t n = 0;
    for (auto _ : state)
        if (device.Write(64, &n, request.data(), 1000) != 1 || device.Read(64, &n, reply.data(), 1000) != 1)
            return state.SkipWithError("exchange failed");
}

std::vector<uint8_t> KeyMap() {
    std::vector<uint8_t> keyMap(512);
    for (size_t i = 0; i < keyMap.size(); ++i) keyMap[i] = uint8_t(i * 3);
    return keyMap;
}

void BM_ChannelKeyMapWrite(benchmark::State& state) {
    CommandChannel channel;
    if (!channel.Open(Keyboard().VendorPath())) return state.SkipWithError("cannot open");
    const auto keyMap = KeyMap();
    for (auto _ : state)
        if (channel.WriteKeyMap(keyMap, 1) != kCommandOk) return state.SkipWithError("write failed");
}

void BM_RawKeyMapWrite(benchmark::State& state) {
    RawHandle raw(Keyboard().SocketPath());
    const auto keyMap = KeyMap();
    std::vector<std::array<uint8_t, 64>> chunks;
    for (size_t at = 0; at < keyMap.size(); at += 56) {
        const size_t length = std::min<size_t>(56, keyMap.size() - at);
        chunks.push_back(Request(CommandCode::kWriteKeyMap, uint8_t(length), uint16_t(512 + at), &keyMap[at]));
    }
    std::array<uint8_t, 64> reply{};
    for (auto _ : state)
        for (const auto& chunk : chunks)
            if (!raw.Exchange(chunk, reply)) return state.SkipWithError("exchange failed");
}

class CountingSink : public DeviceEventSink {
public:
    void OnArrival(size_t) override { arrivals.fetch_add(1); }
    void OnRemoval(size_t) override {}
    void OnFirstPass() override {}
    std::atomic<int> arrivals{0};
};

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0) return 0;
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_DetectIdle(benchmark::State& state) {
    const char* seconds = std::getenv("TR70_BENCH_IDLE_SECONDS");
    const auto window = std::chrono::duration<double>(seconds ? std::atof(seconds) : 20.0);
    Keyboard();  // plugged before the detector starts
    for (auto _ : state) {
        DeviceSlots slots;
        CountingSink sink;
        DeviceDetector detector(slots, sink);
        detector.Start();
        while (sink.arrivals.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the arrival's work
        const double cpuStart = ThreadCpuSeconds(detector.NativeThread());
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(window);
        const double cpu = ThreadCpuSeconds(detector.NativeThread()) - cpuStart;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        detector.Stop();
        state.SetIterationTime(wall.count());
        state.counters["cpu_per_wall"] = cpu / wall.count();
    }
}

// Compared by the CPU time of the whole process per exchange: this side and the
// emulator's thread, which does the same work for both. The wall-clock latency of
// an exchange is mostly the two thread wake-ups and, on a loaded machine, swings
// too much to compare; it is reported alongside.
void Compared(benchmark::internal::Benchmark* b) {
    b->Repetitions(10)->MinTime(0.1)->ReportAggregatesOnly(true)->MeasureProcessCPUTime()
        ->ComputeStatistics("min", bench::MinOf);
}

BENCHMARK(BM_ChannelExchange)->Apply(Compared);
BENCHMARK(BM_HidDeviceExchange)->Apply(Compared);
BENCHMARK(BM_RawExchange)->Apply(Compared);
BENCHMARK(BM_ChannelKeyMapWrite)->Apply(Compared);
BENCHMARK(BM_RawKeyMapWrite)->Apply(Compared);
BENCHMARK(BM_DetectIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tr70

int main(int argc, char** argv) {
    using namespace tr70::bench;
    PinToOneCpu();
    return RunWithRatios(argc, argv,
                         {TimeRatio{"exchange_vs_raw", "BM_ChannelExchange", "BM_RawExchange",
                                    TimeRatio::Clock::kCpu},
                          TimeRatio{"keymap_write_vs_raw", "BM_ChannelKeyMapWrite", "BM_RawKeyMapWrite",
                                    TimeRatio::Clock::kCpu},
                          CounterValue{"detect_idle_cpu", "BM_DetectIdle", "cpu_per_wall"}});
}
