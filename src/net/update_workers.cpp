/*
 * Runs the check pass and the package downloads on threads of their own. CheckWorker calls
 * RunCheckPass once per Start and reports the result unless stopped. DownloadWorker keeps a queue
 * of passes under mutex_, and its Run loop takes one pass at a time and downloads each job through
 * DownloadPackage with the shared cancellation.
 */
#include "net/update_workers.h"

namespace tr70::net {

CheckWorker::CheckWorker(std::vector<UpdateTarget> targets, UpdateService service, std::string downloadFolder,
                         Events events)
    : targets_(std::move(targets)),
      service_(std::move(service)),
      downloadFolder_(std::move(downloadFolder)),
      events_(std::move(events)) {}

CheckWorker::~CheckWorker() { Stop(); }

void CheckWorker::Start() {
    // A started thread stays joinable until Stop joins it, even after its pass ends, so a second
    // Start before Stop does nothing.
    if (thread_.joinable()) return;
    // Reset before the thread starts, so a Stop from an earlier run does not end this pass.
    cancel_.Reset();
    thread_ = std::thread([this] {
        const CheckResult result = RunCheckPass(targets_, service_, downloadFolder_, &cancel_, events_.rowDone);
        // A cancelled pass is not reported through finished; only the rows already done were.
        if (!cancel_.Cancelled() && events_.finished) events_.finished(result);
    });
}

void CheckWorker::Stop() {
    cancel_.Cancel();
    if (thread_.joinable()) thread_.join();
}

DownloadWorker::DownloadWorker(UpdateService service, std::optional<PublicKey> key, Events events)
    : service_(std::move(service)), key_(std::move(key)), events_(std::move(events)) {}

DownloadWorker::~DownloadWorker() { Stop(); }

void DownloadWorker::Start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    cancel_.Reset();
    thread_ = std::thread([this] { Run(); });
}

void DownloadWorker::Request(std::vector<Job> jobs) {
    {
        std::lock_guard lock(mutex_);
        passes_.push_back(std::move(jobs));
    }
    wake_.notify_one();
}

void DownloadWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued passes are dropped here, and cancel_ below ends the job in flight.
        passes_.clear();
    }
    cancel_.Cancel();
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void DownloadWorker::Run() {
    while (true) {
        std::vector<Job> pass;
        {
            std::unique_lock lock(mutex_);
            // stopping_ takes precedence over queued work; the predicate also covers spurious
            // wakeups.
            wake_.wait(lock, [this] { return stopping_ || !passes_.empty(); });
            if (stopping_) return;
            pass = std::move(passes_.front());
            passes_.pop_front();
        }
        for (const Job& job : pass) {
            if (cancel_.Cancelled()) return;
            if (events_.started) events_.started(job.row);
            const size_t row = job.row;
            // The context pointer is ignored; the row index is captured so each event names its
            // row.
            auto progress = [this, row](double total, double received, void*) {
                if (events_.progress) events_.progress(row, total, received);
            };
            const PackageOutcome outcome =
                DownloadPackage(job.record, job.target, service_, key_, progress, nullptr, &cancel_);
            // A cancelled job gets no finished event, and its pass gets no passDone.
            if (outcome.failure == PackageFailure::kCancelled || cancel_.Cancelled()) return;
            if (events_.finished) events_.finished(row, outcome);
        }
        if (events_.passDone) events_.passDone();
    }
}

}  // namespace tr70::net
