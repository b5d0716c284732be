// The keyboard device object's costs against the emulated keyboard on the virtual bus.
// A full sync writes a whole profile as a profile switch does (a macro library that
// fills the macro memory, the key map, the parameter block) through the device
// object. Its baseline sends the very requests that sync sends (recorded once from
// the device layer's trace) as bare 64-byte exchanges on the same kind of socket, so
// the emulated keyboard does the same work on both sides. CPU time is that of the
// whole process (both ends of the socket).
// Goals:
//   full_sync_vs_paced      wall time of the sync against the baseline with the
//                           protocol's pause (10 ms) before each of its three ends of
//                           transfer, which no implementation can avoid; <= 1.05;
//   full_sync_cpu_vs_paced  the same in CPU time (waking from the pauses costs CPU of
//                           its own, on both sides); <= 1.5;
//   preview_cpu             CPU seconds per wall second of the lighting preview
//                           (engine and thread) running effect 1 at speed 24; <= 0.01.
// Reference figure:
//   full_sync_vs_raw        the sync's CPU time against the baseline without pauses,
//                           which charges the cost of waking from them to the sync.

#include "device/command_report.h"
#include "device/trace_sink.h"
#include "device/vhid_sidecar.h"
#include "device/virtual_hid_bus.h"
#include "device/supported_devices.h"
#include "model/headless_page.h"
#include "model/keyboard_device.h"
#include "model/preview_thread.h"
#include "profile/json_file.h"
#include "support/bench_ratios.h"
#include "support/one_cpu.h"
#include "support/raw_handle.h"
#include "tr70-sim/sim_keyboard.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tr70 {
namespace {

using bench::RawHandle;

constexpr const char* kSimName = "syncbench";

// A private bus folder, data folder and emulated keyboard for the whole program.
class BenchRig {
public:
    BenchRig() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tr70-syncbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        setenv("TR70_VHID_DIR", (dir_ / "vhid").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        std::filesystem::create_directories(dir_ / "vhid");
        sim::SimOptions options;
        options.name = kSimName;
        keyboard_ = std::make_unique<sim::SimKeyboard>(options);
        std::string error;
        if (!keyboard_->Start(&error)) {
            std::fprintf(stderr, "cannot start the emulator: %s\n", error.c_str());
            std::abort();
        }
        device_ = std::make_unique<CVantorKeyboardDevice>(
            page_, KeyboardFolders::Standard(), DeviceTiming{std::chrono::milliseconds(100), std::chrono::milliseconds(0)});
        device_->SetLightControl(false);
        device_->BuildPage();
        WriteFullMacroLibrary();
        Attach();
        device_->OnConnected();
        Detach();
    }
    ~BenchRig() {
        device_.reset();
        keyboard_->Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The keyboard answers every open handle, so the device's channel is open only
    // while the device's own benchmark runs.
    void Attach() {
        if (!device_->AttachCommand(Slot())) std::abort();
    }
    void Detach() { device_->DetachCommand(Slot()); }
    DeviceIdentity Slot() const {
        DeviceIdentity slot = SupportedDevices()[kKeyboardCommandEntry];
        slot.connected = 1;
        slot.path = keyboard_->VendorPath();
        return slot;
    }

    CVantorKeyboardDevice& Device() { return *device_; }
    sim::SimKeyboard& Keyboard() { return *keyboard_; }
    std::string SocketPath() const { return VirtualSocketPath((dir_ / "vhid").string(), keyboard_->InterfaceName()); }

private:
    // Two macros whose image is exactly the 4096 bytes of the factory macro memory:
    // 16 + 2 x 6 + 4 x (508 + 509).
    void WriteFullMacroLibrary() {
        const auto folder = device_->Folders().deviceFolder;
        Json::Value library;
        const int events[] = {508, 509};
        for (int m = 0; m < 2; ++m) {
            const std::string id = "2024_01_01_00_00_00_00" + std::to_string(m);
            library["MacroInfo"][m]["MacroName"] = "macro_" + std::to_string(m + 1);
            library["MacroInfo"][m]["Guid"] = id;
            Json::Value file;
            for (int i = 0; i < events[m]; ++i) {
                file["Events"][i]["Type"] = 10;
                file["Events"][i]["Button"] = 4 + i % 26;
                file["Events"][i]["Action"] = i % 2 ? "up" : "down";
                file["Events"][i]["Delay"] = std::to_string(10 + i % 50);
            }
            WriteJson(folder / (id + ".mac"), file);
        }
        WriteJson(folder / "macro.config", library);
    }

    std::filesystem::path dir_;
    std::unique_ptr<sim::SimKeyboard> keyboard_;
    HeadlessPage page_;
    std::unique_ptr<CVantorKeyboardDevice> device_;
};

BenchRig& Rig() {
    static BenchRig rig;
    return rig;
}

// The profile as a switch writes it: parameters, macros, key map.
bool FullSync(CVantorKeyboardDevice& device) {
    const int slot = device.Profiles().slot;
    device.SyncParameters(slot);
    const bool fits = device.SyncMacros() == 0;
    device.SyncKeyMapFor(slot);
    return fits;
}

using Request = std::array<uint8_t, CommandReport::kSize>;

// The device layer's trace writes a request as this label and then its 64 bytes in
// two lines of 32 hex bytes.
constexpr std::string_view kTracedRequestLabel = "命令";

std::vector<Request> RequestsInTrace(const std::vector<std::string>& lines) {
    std::vector<Request> requests;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != kTracedRequestLabel) continue;
        Request request{};
        std::istringstream hex(lines[i + 1] + ' ' + lines[i + 2]);
        unsigned byte = 0;
        for (size_t n = 0; n < request.size() && hex >> std::hex >> byte; ++n) request[n] = uint8_t(byte);
        requests.push_back(request);
        i += 2;
    }
    return requests;
}

// The requests of one full sync, in the order it sends them (recorded once).
const std::vector<Request>& FullSyncRequests() {
    static const std::vector<Request> requests = [] {
        Rig().Attach();  // attaching reads the keyboard: not part of the sync
        std::vector<std::string> lines;
        SetTraceWriter([&lines](std::string_view line) { lines.emplace_back(line); });
        SetTraceEnabled(true);
        const uint64_t before = Rig().Keyboard().RequestCount();
        FullSync(Rig().Device());
        const uint64_t count = Rig().Keyboard().RequestCount() - before;
        SetTraceEnabled(false);
        SetTraceWriter({});
        Rig().Detach();
        std::vector<Request> recorded = RequestsInTrace(lines);
        if (recorded.size() != count) {
            std::fprintf(stderr, "the trace shows %zu requests, the keyboard got %llu\n", recorded.size(),
                         static_cast<unsigned long long>(count));
            std::abort();
        }
        return recorded;
    }();
    return requests;
}

bool EndsTransfer(const Request& request) {
    return request[CommandReport::kCommandByte] == uint8_t(CommandCode::kEndTransfer);
}

void BM_FullSync(benchmark::State& state) {
    CVantorKeyboardDevice& device = Rig().Device();
    FullSyncRequests();
    Rig().Attach();
    for (auto _ : state) {
        device.ResetTransferStatus();
        if (!FullSync(device) || device.LastTransferStatus() != kCommandOk) {
            Rig().Detach();
            return state.SkipWithError("sync failed");
        }
    }
    Rig().Detach();
    state.counters["exchanges"] = double(FullSyncRequests().size());
}

// The sync's requests as bare exchanges; `paced` adds the protocol's pause before
// each end of transfer, where the sync has it.
void RawExchanges(benchmark::State& state, bool paced) {
    const std::vector<Request>& requests = FullSyncRequests();
    RawHandle raw(Rig().SocketPath());
    std::array<uint8_t, 64> reply{};
    for (auto _ : state) {
        for (const Request& request : requests) {
            if (paced && EndsTransfer(request)) std::this_thread::sleep_for(CommandChannel::kEndTransferDelay);
            if (!raw.Exchange(request, reply)) return state.SkipWithError("exchange failed");
        }
    }
    state.counters["exchanges"] = double(requests.size());
}

void BM_RawExchanges(benchmark::State& state) { RawExchanges(state, false); }
void BM_PacedRawExchanges(benchmark::State& state) { RawExchanges(state, true); }

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_PreviewCpu(benchmark::State& state) {
    const char* seconds = std::getenv("TR70_BENCH_PREVIEW_SECONDS");
    const auto window = std::chrono::duration<double>(seconds ? std::atof(seconds) : 10.0);
    const bench::AnyCpuScope anyCpu;  // a lone thread: not bound to the pinned CPU
    for (auto _ : state) {
        PreviewThread preview;
        uint64_t frames = 0;
        preview.SetSink([&frames](const KeyColors&) { ++frames; });
        preview.SetLighting(PreviewLighting{1, 24, 24, 1, 0, 255, 0, 0});
        preview.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(window);
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        preview.Stop();
        state.SetIterationTime(wall.count());
        state.counters["cpu_per_wall"] = cpu / wall.count();
        state.counters["frames_per_s"] = double(preview.FramesDelivered()) / (wall.count() + 0.2);
    }
}

void Compared(benchmark::internal::Benchmark* b, int repetitions) {
    b->Repetitions(repetitions)->MinTime(0.3)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::MinOf)
        ->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

// Waking from the pauses costs a CPU time that varies a lot between iterations on a
// virtual machine; more repetitions give the minimum a fair chance on both sides.
void ComparedPaced(benchmark::internal::Benchmark* b) { Compared(b, 25); }
void ComparedUnpaced(benchmark::internal::Benchmark* b) { Compared(b, 9); }

BENCHMARK(BM_FullSync)->Apply(ComparedPaced);
BENCHMARK(BM_RawExchanges)->Apply(ComparedUnpaced);
BENCHMARK(BM_PacedRawExchanges)->Apply(ComparedPaced);
// Wake-ups cost a CPU time that varies a lot between windows on a virtual machine:
// the least disturbed of three windows counts.
BENCHMARK(BM_PreviewCpu)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", bench::MinOf)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tr70

int main(int argc, char** argv) {
    using namespace tr70::bench;
    PinToOneCpu();
    return RunWithRatios(argc, argv,
                         {TimeRatio{"full_sync_vs_raw", "BM_FullSync", "BM_RawExchanges", TimeRatio::Clock::kCpu},
                          TimeRatio{"full_sync_vs_paced", "BM_FullSync", "BM_PacedRawExchanges"},
                          TimeRatio{"full_sync_cpu_vs_paced", "BM_FullSync", "BM_PacedRawExchanges",
                                    TimeRatio::Clock::kCpu},
                          CounterValue{"preview_cpu", "BM_PreviewCpu", "cpu_per_wall"}});
}
