#pragma once
// The worker threads of the settings window, without any UI: the check thread runs
// one check pass; the download thread waits for confirmed rows and downloads them in
// order. Their events come on the worker's thread; the owner forwards them to its own.
// Stop (also in the destructor) cancels what runs, wakes the thread and joins it: a
// transfer in flight ends at once.

#include "net/cancellation.h"
#include "net/update_check.h"
#include "net/update_package.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tr70::net {

class CheckWorker {
public:
    struct Events {
        std::function<void(size_t row, const UpdateRecord& record)> rowDone;
        std::function<void(const CheckResult& result)> finished;  // not after a Stop
    };
    CheckWorker(std::vector<UpdateTarget> targets, UpdateService service, std::string downloadFolder, Events events);
    ~CheckWorker();
    void Start();
    void Stop();

private:
    std::vector<UpdateTarget> targets_;
    UpdateService service_;
    std::string downloadFolder_;
    Events events_;
    Cancellation cancel_;
    std::thread thread_;
};

class DownloadWorker {
public:
    struct Job {
        size_t row = 0;
        UpdateRecord record;
        UpdateTarget target;
    };
    struct Events {
        std::function<void(size_t row)> started;
        // total 0: the download failed.
        std::function<void(size_t row, double total, double received)> progress;
        std::function<void(size_t row, const PackageOutcome& outcome)> finished;  // not for a cancelled job
        std::function<void()> passDone;  // the jobs of one Request are through
    };
    DownloadWorker(UpdateService service, std::optional<PublicKey> key, Events events);
    ~DownloadWorker();
    void Start();
    // Downloads `jobs` in order, after those already asked for.
    void Request(std::vector<Job> jobs);
    void Stop();

private:
    void Run();

    UpdateService service_;
    std::optional<PublicKey> key_;
    Events events_;
    Cancellation cancel_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<Job>> passes_;  // guarded by mutex_
    bool stopping_ = false;                // guarded by mutex_
    std::thread thread_;
};

}  // namespace tr70::net
