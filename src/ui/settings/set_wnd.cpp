/*
 * Runs the update window: one list row per update target, a check worker and a download worker,
 * and installs done one at a time. Worker callbacks arrive on worker threads and are re-posted to
 * the window's thread; the handlers write records_ and the row widgets, both indexed in step with
 * targets_. Row statuses steer the rest: Confirm queues ticked rows, a finished download marks its
 * row downloaded, StartNextInstall runs one package with installing_ holding its row, and
 * InstallDone, InstallFailed or the firmware progress codes end it and start the next. Settle
 * picks the final state once no row is pending, and the window refuses to close before that.
 */
#include "ui/settings/set_wnd.h"

#include "net/update_workers.h"
#include "ui/controls/busy_indicator.h"
#include "ui/settings/update_date_file.h"
#include "ui/settings/update_list_item.h"
#include "ui/shell/language.h"
#include "ui/shell/message_box.h"
#include "ui/shell/notify_bridge.h"
#include "ui/shell/text_keys.h"
#include "ui/shell/trace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLayout>
#include <QProcess>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace tr70 {

namespace {

// Pages of "get_update_tab_layout": the row list and the confirmation page.
constexpr QSize kSetWndSize{900, 500};
constexpr int kListPage = 0;
constexpr int kConfirmPage = 1;

// Control names are compared without regard to case.
bool Named(const Notification& n, const char* name) {
    return n.SenderName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Folder and store failures share one text; kNone, kCancelled, kDownload and any unlisted value
// fall back to the download failure text.
const char* FailureKey(net::PackageFailure failure) {
    using F = net::PackageFailure;
    switch (failure) {
    case F::kNoKey: return "update_fail_no_key";
    case F::kIncomplete: return "update_fail_incomplete";
    case F::kNoSignature: return "update_fail_no_signature";
    case F::kFolder:
    case F::kStore: return "update_fail_folder";
    case F::kSize: return "update_fail_size";
    case F::kChecksum: return "update_fail_checksum";
    case F::kSignature: return "update_fail_signature";
    case F::kWrongPackage: return "update_fail_wrong_package";
    case F::kNone:
    case F::kCancelled:
    case F::kDownload: break;
    }
    return "update_fail_download";
}

// The program's package goes to the desktop, never with root's rights.
bool OpenWithDesktop(const QString& file) {
    if (::geteuid() == 0) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// Every status other than these five (waiting, downloading, downloaded, installing and the like)
// counts as work in progress; both Settle and CanClose use it.
bool Pending(int status) {
    return status != net::kRowNone && status != net::kRowAvailable && status != net::kRowAvailable2 &&
           status != net::kRowUpToDate && status != net::kRowFailed;
}

}  // namespace

CSetWnd::CSetWnd(UiContext context, QWidget* owner, std::vector<net::UpdateTarget> targets, SetWndServices services)
    : UiWindow(context, QStringLiteral("XML_SET"), owner, Qt::Tool),
      targets_(std::move(targets)),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("SetWnd"));
    setWindowTitle(QStringLiteral("set_title_text"));
    // Rows start from the targets' initial records until the check worker reports each one.
    records_ = net::InitialRows(targets_);
    connect(&Context().language, &Language::LanguageApplied, this, &CSetWnd::OnLanguageApplied);
}

// A running QProcess is killed when deleted, so the updater is disconnected and unparented to keep
// it alive after the window goes.
CSetWnd::~CSetWnd() {
    StopNotifications();
    StopThreads();
    // A firmware update is never cut off: the updater finishes on its own.
    if (updater_ && updater_->state() != QProcess::NotRunning) {
        updater_->disconnect();
        updater_->setParent(nullptr);
    }
}

QWidget* CSetWnd::CreateControl(const QString& className, QWidget* parent) {
    if (className == QLatin1String("BusyIndicator")) return new BusyIndicator(parent);
    return nullptr;
}

void CSetWnd::InitWindow() {
    // Row i is inserted at layout position i, ahead of any widgets the layout already holds, and
    // rows_[i] pairs with targets_[i] and records_[i].
    QLayout* list = FindControl(QStringLiteral("device_update_list_info"))->layout();
    for (size_t i = 0; i < targets_.size(); ++i) {
        auto* row = new CUpdateInfoListItemUI(Context(), FindControl(QStringLiteral("device_update_list_info")));
        row->SetNameKey(Q(targets_[i].textKey));
        row->SetOldRev(Q(records_[i].currentVersionText));
        row->SetStatus(records_[i].status);
        static_cast<QBoxLayout*>(list)->insertWidget(int(i), row);
        Bridge()->Attach(row);
        rows_.push_back(row);
    }
    resize(kSetWndSize);
}

CUpdateInfoListItemUI* CSetWnd::Row(int index) const {
    return index >= 0 && size_t(index) < rows_.size() ? rows_[size_t(index)] : nullptr;
}

void CSetWnd::Notify(const Notification& n) {
    if (n.Is(notify::kWindowInit)) StartUp();
    else if (n.Is(notify::kClick)) OnClick(n);
    else if (n.Is(notify::kSelectChanged) && Named(n, "check_name_select")) UpdateButton();
    else if (n.Is(notify::kItemSelect) && Named(n, "Language_combox_info") && initialised_) {
        const int index = int(n.wParam);
        if (services_.applyLanguage) services_.applyLanguage(index);
        else Context().language.ApplyLanguage(index);
    }
}

// Runs once. With no stored date, today's date is written, so the up-to-date text always has a
// date to show.
void CSetWnd::StartUp() {
    if (initialised_) return;
    Context().language.FillLanguageCombo(Find<QComboBox>(QStringLiteral("Language_combox_info")));
    lastDate_ = ReadUpdateDate(services_.dateFile);
    if (lastDate_.isEmpty()) {
        lastDate_ = UpdateDateText(QDate::currentDate());
        WriteUpdateDate(services_.dateFile, lastDate_);
    }
    ShowState(net::UpdateState::kChecking);
    StartThreads();
    initialised_ = true;
}

void CSetWnd::StartThreads() {
    // The guard drops posts once the window is gone; the queued call runs each handler on the
    // window's thread.
    QPointer<CSetWnd> self(this);
    // Worker events come on the worker's thread; everything happens on ours.
    auto post = [self](std::function<void()> f) {
        if (self) QMetaObject::invokeMethod(self.data(), std::move(f), Qt::QueuedConnection);
    };
    net::CheckWorker::Events check;
    check.rowDone = [this, post](size_t row, const net::UpdateRecord& r) { post([this, row, r] { OnRowChecked(row, r); }); };
    check.finished = [this, post](const net::CheckResult& result) { post([this, result] { OnCheckFinished(result); }); };
    checkWorker_ = std::make_unique<net::CheckWorker>(targets_, services_.service,
                                                      services_.downloadFolder.toStdString(), check);
    net::DownloadWorker::Events download;
    download.started = [this, post](size_t row) { post([this, row] { OnDownloadStarted(row); }); };
    download.progress = [this, post](size_t row, double total, double received) {
        post([this, row, total, received] { OnDownloadProgress(row, total, received); });
    };
    download.finished = [this, post](size_t row, const net::PackageOutcome& outcome) {
        post([this, row, outcome] { OnDownloadFinished(row, outcome); });
    };
    // After each download pass, Settle decides whether the window is still updating.
    download.passDone = [this, post] { post([this] { Settle(); }); };
    downloadWorker_ = std::make_unique<net::DownloadWorker>(services_.service, services_.trustedKey, download);
    checkWorker_->Start();
    downloadWorker_->Start();
}

void CSetWnd::StopThreads() {
    if (checkWorker_) checkWorker_->Stop();
    if (downloadWorker_) downloadWorker_->Stop();
}

void CSetWnd::OnClick(const Notification& n) {
    if (Named(n, "closebtn") || Named(n, "laterbtn")) {
        TryClose();
    } else if (Named(n, "minbtn")) {
        showMinimized();
    } else if (Named(n, "maxbtn")) {
        showMaximized();
    } else if (Named(n, "restorebtn")) {
        showNormal();
    } else if (Named(n, "set_in_update_wnd_btn")) {
        if (QWidget* tip = FindControl(QStringLiteral("update_tishi_layout"))) tip->hide();
        resize(kSetWndSize);
    } else if (Named(n, "update_fw_and_ap")) {
        if (auto* tabs = Find<QStackedWidget>(QStringLiteral("get_update_tab_layout"))) tabs->setCurrentIndex(kConfirmPage);
    } else if (Named(n, "update_back_btn")) {
        if (auto* tabs = Find<QStackedWidget>(QStringLiteral("get_update_tab_layout"))) tabs->setCurrentIndex(kListPage);
    } else if (Named(n, "update_OK_btn")) {
        Confirm();
    }
}

// Checking shows the busy ring and hides the status image; every other state shows the image. The
// up-to-date text is composed with lastDate_ rather than set by text key.
void CSetWnd::ShowState(net::UpdateState state) {
    state_ = state;
    QWidget* ring = FindControl(QStringLiteral("update_status_ring"));
    QWidget* image = FindControl(QStringLiteral("update_status_image"));
    QWidget* text = FindControl(QStringLiteral("Update_Status_text"));
    const bool checking = state == net::UpdateState::kChecking;
    if (ring) ring->setVisible(checking);
    if (image) image->setVisible(!checking);
    switch (state) {
    case net::UpdateState::kChecking: SetTextKey(text, QStringLiteral("GetUpdateInfoText")); break;
    case net::UpdateState::kAvailable:
        SetTextKey(text, QStringLiteral("HaveUpdateInfoText"));
        Q_EMIT UpdateOffered();
        break;
    case net::UpdateState::kUnreachable: SetTextKey(text, QStringLiteral("NoUpdateInfoText")); break;
    case net::UpdateState::kUpdating: SetTextKey(text, QStringLiteral("ISUpdateINGText")); break;
    case net::UpdateState::kUpToDate:
        SetPlainText(text, TextOf("UpdateIsLastText") + lastDate_);
        Q_EMIT UpToDateShown();
        break;
    }
}

// Rows past the list are ignored. An up-to-date row shows no new version, and each checked row
// rewrites the date file with today.
void CSetWnd::OnRowChecked(size_t row, const net::UpdateRecord& record) {
    if (row >= rows_.size()) return;
    records_[row] = record;
    CUpdateInfoListItemUI* item = rows_[row];
    item->SetOldRev(Q(record.currentVersionText));
    item->SetNewRev(record.status == net::kRowUpToDate ? QString() : Q(record.newVersionText));
    item->SetPackagePath(Q(record.packagePath));
    item->SetStatus(record.status);
    lastDate_ = UpdateDateText(QDate::currentDate());
    WriteUpdateDate(services_.dateFile, lastDate_);
}

void CSetWnd::OnCheckFinished(const net::CheckResult& result) {
    for (CUpdateInfoListItemUI* row : rows_) {
        // Every row except up-to-date or empty ones, failed rows included, is offered and ticked.
        const bool offered = row->Status() != net::kRowUpToDate && row->Status() != net::kRowNone;
        row->SetSelectable(offered);
        row->SetTicked(offered);
    }
    UpdateButton();
    ShowState(result.state);
}

void CSetWnd::UpdateButton() {
    QWidget* button = FindControl(QStringLiteral("update_fw_and_ap"));
    if (!button) return;
    // The button is both enabled and shown only while some row is ticked and selectable.
    const bool ticked = AnyRow([](const CUpdateInfoListItemUI& r) { return r.IsTicked() && r.IsSelectable(); });
    button->setEnabled(ticked);
    button->setVisible(ticked);
}

// Example: rows available ticked, available unticked and failed ticked give jobs for rows 0 and 2;
// row 0 becomes waiting, row 1 is locked, and row 2 is locked while it retries.
void CSetWnd::Confirm() {
    std::vector<net::DownloadWorker::Job> jobs;
    for (size_t i = 0; i < rows_.size(); ++i) {
        CUpdateInfoListItemUI* row = rows_[i];
        const int status = row->Status();
        if (status == net::kRowAvailable || status == net::kRowAvailable2) {
            if (row->IsTicked()) row->SetStatus(net::kRowWaiting);
            else row->SetSelectable(false);
        }
        // A failed row still ticked is tried again.
        if (row->IsTicked() && (row->Status() == net::kRowWaiting || row->Status() == net::kRowFailed)) {
            if (row->Status() == net::kRowFailed) row->SetSelectable(false);
            jobs.push_back({i, records_[i], targets_[i]});
        }
    }
    if (QWidget* button = FindControl(QStringLiteral("update_fw_and_ap"))) button->setEnabled(false);
    if (auto* tabs = Find<QStackedWidget>(QStringLiteral("get_update_tab_layout"))) tabs->setCurrentIndex(kListPage);
    if (!jobs.empty() && downloadWorker_) downloadWorker_->Request(std::move(jobs));
}

void CSetWnd::OnDownloadStarted(size_t row) {
    if (row >= rows_.size()) return;
    rows_[row]->SetStatus(net::kRowDownloading);
    ShowState(net::UpdateState::kUpdating);
}

void CSetWnd::OnDownloadProgress(size_t row, double total, double received) {
    if (row >= rows_.size()) return;
    // The percentage is received over total: 500 of 2000 gives 25. A total of 0 or less marks the
    // row failed.
    if (total > 0) rows_[row]->SetProgress(int(received * 100 / total));
    else rows_[row]->SetStatus(net::kRowFailed);
}

void CSetWnd::OnDownloadFinished(size_t row, const net::PackageOutcome& outcome) {
    if (row >= rows_.size()) return;
    Trace(QStringLiteral("package of row %1: %2 %3")
              .arg(row)
              .arg(QString::fromLatin1(net::PackageFailureText(outcome.failure)), Q(outcome.detail)));
    // A failed package keeps its cause as the row's text; a good one becomes downloaded and may
    // start an install.
    if (!outcome.Ok()) {
        rows_[row]->SetStatus(net::kRowFailed);
        rows_[row]->SetFailureKey(QString::fromLatin1(FailureKey(outcome.failure)));
        return;
    }
    rows_[row]->SetStatus(net::kRowDownloaded);
    StartNextInstall();
}

void CSetWnd::StartNextInstall() {
    // Only one install runs at a time; the next ticked, downloaded row in list order starts when
    // installing_ is clear.
    if (installing_) return;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]->IsTicked() && rows_[i]->Status() == net::kRowDownloaded) {
            rows_[i]->SetStatus(net::kRowInstalling);
            ShowState(net::UpdateState::kUpdating);
            installing_ = int(i);
            RunPackage(i);
            return;
        }
    }
}

void CSetWnd::RunPackage(size_t row) {
    const QString file = Q(records_[row].localFile);
    // Once the desktop has opened a program package, the row counts as installed; a failed open
    // fails the row with a message.
    if (targets_[row].IsProgram()) {
        // The desktop installs it (package manager, AppImage launcher); for us it is done.
        const bool opened = services_.openPackage ? services_.openPackage(file) : OpenWithDesktop(file);
        if (opened) InstallDone(row);
        else InstallFailed(row, true);
        return;
    }
    // Firmware goes through the package run as a process with the keyboard node as its argument,
    // the progress socket in its environment, and its output and input forwarded.
    auto* process = new QProcess(this);
    updater_ = process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TR70_PROGRESS_SOCKET"), services_.progressSocket);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    connect(process, &QProcess::errorOccurred, this, [this, row, process](QProcess::ProcessError error) {
        // Only a failure to start counts here, and only while this row is still the one
        // installing.
        if (error == QProcess::FailedToStart && installing_ == int(row)) InstallFailed(row, true);
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [this, row, process](int, QProcess::ExitStatus) {
        process->deleteLater();
        // Its last messages may still be on the socket; a row still running then failed.
        QTimer::singleShot(kUpdaterExitGraceMs, this, [this, row] {
            if (installing_ == int(row) && rows_[row]->Status() == net::kRowInstalling) InstallFailed(row, false);
        });
    });
    process->start(file, {services_.keyboardNode});
}

// tell decides whether the failure message box is shown.
void CSetWnd::InstallFailed(size_t row, bool tell) {
    rows_[row]->SetStatus(net::kRowFailed);
    rows_[row]->SetFailureKey(QStringLiteral("update_fail_start"));
    if (installing_ == int(row)) installing_.reset();
    if (tell) ShowMessage(Context(), this, QString(), QStringLiteral("message_update_failed"), 96, true, 0);
    StartNextInstall();
    Settle();
}

void CSetWnd::InstallDone(size_t row) {
    CUpdateInfoListItemUI* item = rows_[row];
    // The new version becomes the current one in both the row and records_, and the row is
    // unticked so it is not offered again.
    item->SetOldRev(item->NewRev());
    records_[row].currentVersionText = records_[row].newVersionText;
    item->SetNewRev(QString());
    item->SetStatus(net::kRowUpToDate);
    item->SetTicked(false);
    if (installing_ == int(row)) installing_.reset();
    StartNextInstall();
    Settle();
}

void CSetWnd::OnFirmwareProgress(qint64 wParam, qint64 lParam) {
    if (!installing_) return;
    const size_t row = size_t(*installing_);
    // Code 1 finishes the install, 2 and 3 fail it, and 4 sets progress from lParam clamped to
    // 0..100; other codes and messages while nothing installs are ignored.
    switch (wParam) {
    case 1: InstallDone(row); break;
    case 2:
    case 3:
        rows_[row]->SetStatus(net::kRowFailed);
        rows_[row]->SetFailureKey(QStringLiteral("update_fail_updater"));
        installing_.reset();
        StartNextInstall();
        Settle();
        break;
    case 4: rows_[row]->SetProgress(int(std::clamp<qint64>(lParam, 0, 100))); break;
    default: break;
    }
}

void CSetWnd::Settle() {
    // Still working: the state stays "updating".
    if (AnyRow([](const CUpdateInfoListItemUI& r) { return Pending(r.Status()); })) return;
    // Available and failed rows become selectable again; if any exist, updates are still offered.
    bool open = false;
    for (CUpdateInfoListItemUI* row : rows_) {
        const int s = row->Status();
        if (s == net::kRowAvailable || s == net::kRowAvailable2 || s == net::kRowFailed) {
            row->SetSelectable(true);
            open = true;
        }
    }
    UpdateButton();
    ShowState(open ? net::UpdateState::kAvailable : net::UpdateState::kUpToDate);
}

bool CSetWnd::AnyRow(const std::function<bool(const CUpdateInfoListItemUI&)>& test) const {
    return std::any_of(rows_.begin(), rows_.end(), [&](const CUpdateInfoListItemUI* r) { return test(*r); });
}

bool CSetWnd::CanClose() const {
    return !AnyRow([](const CUpdateInfoListItemUI& r) { return Pending(r.Status()); });
}

// Refused while any row is pending. closed_ is set before Close so the closeEvent it may cause
// does not run TryClose again.
bool CSetWnd::TryClose() {
    if (!CanClose()) return false;
    StopThreads();
    closed_ = true;
    Close(0);
    Q_EMIT Closed();
    return true;
}

void CSetWnd::closeEvent(QCloseEvent* event) {
    // The event is always ignored; the window closes only through TryClose.
    event->ignore();
    if (!closed_) TryClose();
}

void CSetWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        TryClose();
        return;
    }
    UiWindow::keyPressEvent(event);
}

void CSetWnd::OnLanguageApplied(int index) {
    if (auto* combo = Find<QComboBox>(QStringLiteral("Language_combox_info"))) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    // Only the up-to-date text is composed rather than set by text key, so it is the one state
    // built again for the new language.
    if (state_ == net::UpdateState::kUpToDate) ShowState(state_);
    update();
}

}  // namespace tr70
