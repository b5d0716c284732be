/*
 * Runs one update-check pass over a list of targets. InitialRows seeds one up-to-date row per
 * target. RunCheckPass queries each target in order through QueryUpdate, replaces its row and
 * reports it through rowDone. FinalState then turns the rows and the failure count into the
 * overall state. A cancel stops the pass between targets, and every row not yet reached keeps its
 * seeded value.
 */
#include "net/update_check.h"

#include "net/cancellation.h"
#include "net/http_client.h"

namespace tr70::net {

namespace {

constexpr size_t kMaxFileNamePart = 80;

// Keeps only ASCII letters, digits, '.', '_' and '-', at most 80 of them, then drops leading dots
// so the name cannot start with '.'. E.g. "..%2Fa b.zip" becomes "2Fab.zip".
std::string SafeFileName(std::string_view text) {
    std::string name;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (ok && name.size() < kMaxFileNamePart) name += c;
    }
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    return name;
}

}  // namespace

std::vector<UpdateRecord> InitialRows(const std::vector<UpdateTarget>& targets) {
    std::vector<UpdateRecord> rows;
    for (const UpdateTarget& t : targets) {
        UpdateRecord r;
        r.name = t.IsProgram() ? "AP" : t.displayName;
        r.currentVersionText = CurrentVersionText(t);
        r.status = kRowUpToDate;
        rows.push_back(r);
    }
    return rows;
}

std::string LocalPackageFile(const std::string& folder, const UpdateTarget& target, const std::string& packageUrl) {
    std::string_view path = packageUrl;
    if (const size_t cut = path.find_first_of("?#"); cut != std::string_view::npos) path = path.substr(0, cut);
    if (const size_t slash = path.rfind('/'); slash != std::string_view::npos) path = path.substr(slash + 1);
    std::string last = SafeFileName(path);
    std::string name = SafeFileName(target.category);
    if (!last.empty()) name += "-" + last;
    return folder + "/" + name;
}

UpdateState FinalState(const std::vector<UpdateRecord>& rows, int failures) {
    // Any row in a state other than up to date or none means an update is available, even when
    // other targets failed.
    for (const UpdateRecord& r : rows)
        if (r.status != kRowUpToDate && r.status != kRowNone) return UpdateState::kAvailable;
    // Unreachable only when every target failed; an empty list counts as up to date.
    if (!rows.empty() && failures == int(rows.size())) return UpdateState::kUnreachable;
    return UpdateState::kUpToDate;
}

CheckResult RunCheckPass(const std::vector<UpdateTarget>& targets, const UpdateService& service,
                         const std::string& downloadFolder, Cancellation* cancel,
                         const std::function<void(size_t, const UpdateRecord&)>& rowDone) {
    CheckResult result;
    result.rows = InitialRows(targets);
    for (size_t i = 0; i < targets.size(); ++i) {
        if (cancel && cancel->Cancelled()) break;
        const UpdateTarget& target = targets[i];
        UpdateRecord record = QueryUpdate(target, service, cancel);
        // Checked again after the query, so an answer that arrives after a cancel is dropped
        // instead of stored.
        if (cancel && cancel->Cancelled()) break;
        // The marker for a request that never reached the server counts as a failure, and the
        // answer is then handled like an empty one.
        if (record.name == kNoLinkServer) {
            ++result.failures;
            record.name.clear();
        }
        if (record.name.empty()) {
            // No usable answer: the row stays as it was.
            record.currentVersionText = CurrentVersionText(target);
            record.newVersionText.clear();
            record.status = kRowUpToDate;
        }
        // The display name replaces whatever name came back, also for program targets that the
        // initial rows show as "AP".
        record.name = target.displayName;
        record.localFile = record.packagePath.empty() ? std::string()
                                                      : LocalPackageFile(downloadFolder, target, record.packagePath);
        result.rows[i] = record;
        if (rowDone) rowDone(i, record);
    }
    result.state = FinalState(result.rows, result.failures);
    return result;
}

}  // namespace tr70::net
