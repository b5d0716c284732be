#pragma once
// The check pass: one question per target, in table order, each answer becoming its
// row as soon as it arrives.

#include "net/update_query.h"

#include <functional>
#include <string>
#include <vector>

namespace tr70::net {

class Cancellation;

// The rows before any answer: name "AP" for the program (the window shows the
// target's name instead), the current version text, status 7.
std::vector<UpdateRecord> InitialRows(const std::vector<UpdateTarget>& targets);

// Where a target's verified package is kept: `folder` + "/" + a file name made of the
// target's category and the last part of the package URL (letters, digits, ".", "_",
// "-" only).
std::string LocalPackageFile(const std::string& folder, const UpdateTarget& target, const std::string& packageUrl);

struct CheckResult {
    std::vector<UpdateRecord> rows;
    int failures = 0;  // targets whose service could not be reached
    UpdateState state = UpdateState::kUpToDate;
};

// Asks the service for every target. `rowDone(row, record)` is called (on this thread)
// with each finished row. A cancel ends the pass early: the rows not asked keep their
// initial values and do not count as failures.
CheckResult RunCheckPass(const std::vector<UpdateTarget>& targets, const UpdateService& service,
                         const std::string& downloadFolder, Cancellation* cancel,
                         const std::function<void(size_t row, const UpdateRecord& record)>& rowDone = {});

// The state after a pass: update available when a row offers one, else server not
// reachable when every target failed (and there was one), else up to date.
UpdateState FinalState(const std::vector<UpdateRecord>& rows, int failures);

}  // namespace tr70::net
