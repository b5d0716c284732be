// update check, update download: the online update from the command line. The targets
// are the connected keyboard (its HID version number, bcdDevice) and, where this build
// checks it, the program; the service is $TR70_UPDATE_URL / $TR70_UPDATE_CA or the
// vendor's, unless --server and --ca say otherwise. Nothing downloaded is ever run.

#include "device/supported_devices.h"
#include "net/download_folder.h"
#include "net/update_check.h"
#include "net/update_package.h"
#include "profile/data_folders.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_access.h"
#include "tr70ctl/verb_table.h"

#include <filesystem>

namespace tr70::ctl {
namespace {

namespace fs = std::filesystem;

// Both available codes read the same, and any other status, including unknown values, reads as "no
// information".
const char* StatusWord(int status) {
    switch (status) {
    case net::kRowAvailable:
    case net::kRowAvailable2: return "update available";
    case net::kRowUpToDate: return "up to date";
    default: return "no information";
    }
}

// Every state other than available and unreachable falls through to "up to date".
const char* StateWord(net::UpdateState state) {
    switch (state) {
    case net::UpdateState::kAvailable: return "update available";
    case net::UpdateState::kUnreachable: return "the update service could not be reached";
    default: return "up to date";
    }
}

// The keyboard's bcdDevice: of --device, else of the first keyboard command interface.
uint16_t KeyboardVersion(const GlobalOptions& global) {
    // The first listed interface that matches wins. Without --device that is the keyboard command
    // entry; with it, the path must match exactly. When nothing matches the version is 0.
    for (const auto& listed : ListInterfaces(nullptr)) {
        const bool chosen = global.devicePath.empty() ? listed.entry == kKeyboardCommandEntry
                                                      : listed.info.path == global.devicePath;
        if (chosen) return listed.info.attributes.version;
    }
    return 0;
}

struct Check {
    std::vector<net::UpdateTarget> targets;
    net::CheckResult result;
};

// Takes --server and --ca and runs the check pass.
std::optional<net::UpdateService> TakeService(ArgList& args) {
    // Starts from the default service; --server and --ca each override one field on their own. A
    // value is always returned, so the callers can dereference it without checking.
    net::UpdateService service = net::DefaultUpdateService();
    if (auto server = args.TakeValue("--server")) service.rootUrl = *server;
    if (auto ca = args.TakeValue("--ca")) service.caFile = *ca;
    return service;
}

Check RunCheck(const GlobalOptions& global, const net::UpdateService& service) {
    Check check;
    // The later code relies on rows[i] belonging to targets[i]; it indexes both lists with the
    // same i.
    check.targets = net::UpdateTargets(KeyboardVersion(global));
    check.result = net::RunCheckPass(check.targets, service,
                                     net::DownloadFolderPath(std::string(kProductName)), nullptr);
    return check;
}

int RunUpdateCheck(VerbContext& context) {
    const auto service = TakeService(context.args);
    // The service options are taken before Finish(0, 0), which rejects anything left over.
    if (!context.args.Finish(0, 0)) return kExitUsage;
    const Check check = RunCheck(context.global, *service);
    const auto& rows = check.result.rows;
    if (context.out.Json()) {
        Json::Value value;
        value["state"] = int(check.result.state);
        Json::Value list(Json::arrayValue);
        for (size_t i = 0; i < rows.size(); ++i) {
            Json::Value row;
            // Rows are numbered from 1, the same numbers update download takes as N.
            row["row"] = Json::UInt(i + 1);
            row["name"] = rows[i].name;
            row["category"] = check.targets[i].category;
            row["current"] = rows[i].currentVersionText;
            // An up-to-date row offers no new version: JSON shows "" and text shows "-".
            row["new"] = rows[i].status == net::kRowUpToDate ? "" : rows[i].newVersionText;
            row["status"] = rows[i].status;
            row["path"] = rows[i].packagePath;
            list.append(row);
        }
        value["rows"] = list;
        context.out.Emit(value);
    } else {
        if (rows.empty()) context.out.Line("nothing to check: no keyboard connected and no program check in this build");
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string offered = rows[i].status == net::kRowUpToDate ? "-" : rows[i].newVersionText;
            context.out.Line(std::to_string(i + 1) + "  " + rows[i].name + "  " + rows[i].currentVersionText + "  " +
                             offered + "  " + StatusWord(rows[i].status));
        }
        context.out.Line(std::string("state: ") + StateWord(check.result.state));
    }
    // Only an unreachable service fails the verb; an empty list of rows still exits with kExitOk.
    return check.result.state == net::UpdateState::kUnreachable ? kExitUpdateService : kExitOk;
}

int RunUpdateDownload(VerbContext& context) {
    const auto service = TakeService(context.args);
    const auto to = context.args.TakeValue("--to");
    // Exactly one operand, N, is required, after --to and the service options are taken.
    if (!context.args.Finish(1, 1)) return kExitUsage;
    const auto number = ParseNumber(context.args.Operands()[0]);
    // A missing or non-positive N is refused before any network use; the upper bound can only be
    // checked after the check pass.
    if (!number || *number < 1) {
        context.out.Error("N is a row number as 'update check' prints it");
        return kExitUsage;
    }
    // A fresh check pass runs, so N refers to this pass's rows. If the service answers differently
    // than it did for update check, N may point to another row.
    const Check check = RunCheck(context.global, *service);
    if (check.result.state == net::UpdateState::kUnreachable) {
        context.out.Error("the update service could not be reached");
        return kExitUpdateService;
    }
    // N = 2 gives row index 1.
    const size_t row = size_t(*number - 1);
    if (row >= check.result.rows.size()) {
        context.out.Error("there is no row " + std::to_string(*number));
        return kExitUsage;
    }
    const net::UpdateRecord& record = check.result.rows[row];
    // Only the two available statuses can be downloaded; an up-to-date row or one without
    // information exits with kExitPackage, not with a usage error.
    if (record.status != net::kRowAvailable && record.status != net::kRowAvailable2) {
        context.out.Error("row " + std::to_string(*number) + " (" + record.name + ") has no update to download");
        return kExitPackage;
    }
    const net::PackageOutcome outcome =
        net::DownloadPackage(record, check.targets[row], *service, net::CompiledUpdateKey(), {}, nullptr);
    if (!outcome.Ok()) {
        context.out.Error(std::string("package refused: ") + net::PackageFailureText(outcome.failure) +
                          (outcome.detail.empty() ? "" : " (" + outcome.detail + ")"));
        return kExitPackage;
    }
    fs::path kept = record.localFile;
    if (to) {
        // Verified in the private folder, then copied where asked.
        std::error_code ec;
        // The file keeps its name inside the --to directory. copy_file sets or clears the same ec
        // that create_directories set, so only a failed copy is reported.
        const fs::path target = fs::path(*to) / kept.filename();
        fs::create_directories(*to, ec);
        fs::copy_file(kept, target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            context.out.Error("cannot copy the package to " + target.string() + ": " + ec.message());
            return kExitPackage;
        }
        // A failure to remove the private copy is ignored; from here on kept names the copied
        // file.
        fs::remove(kept, ec);
        kept = target;
    }
    // The path printed in either format is the file's final location.
    if (context.out.Json()) {
        Json::Value value;
        value["row"] = Json::UInt(row + 1);
        value["file"] = kept.string();
        value["version"] = record.newVersionText;
        value["size"] = Json::UInt64(record.size);
        value["sha256"] = record.sha256;
        context.out.Emit(value);
    } else {
        context.out.Line("downloaded and verified: " + kept.string() + " (" + std::to_string(record.size) +
                         " bytes, " + record.newVersionText + ")");
    }
    return kExitOk;
}

const VerbRegistration kUpdateCheck{{"update check", "update check [--server URL] [--ca FILE]",
                                     "asks the update service for the keyboard's firmware and the program", RunUpdateCheck}};
const VerbRegistration kUpdateDownload{{"update download", "update download N [--to DIR] [--server URL] [--ca FILE]",
                                        "fetches and verifies the package of row N, without running it",
                                        RunUpdateDownload}};

}  // namespace
}  // namespace tr70::ctl
