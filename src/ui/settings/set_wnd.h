#pragma once
// CSetWnd: the settings window (layout "XML_SET", 900 x 500). It holds the second
// language combo ("Language_combox_info") and the update page: one row per update
// target, the status line ("Update_Status_text" with the busy ring
// "update_status_ring" and the image "update_status_image") in states 0-4, and the
// buttons that start an update ("update_fw_and_ap", then the confirmation page's
// "update_OK_btn").
//
// While it is open a check thread asks the update service about every target and a
// download thread fetches and verifies the confirmed rows (src/net). A verified
// package is started on the UI thread: the program's package is handed to the desktop,
// a firmware updater runs without a shell with the keyboard's HID node as its argument
// and reports back over the instance socket (OnFirmwareProgress). Only one package
// runs at a time. The window cannot be closed while a download or installation is
// pending; closing it stops its threads (a transfer in flight ends at once).

#include "net/package_signature.h"
#include "net/update_record.h"
#include "net/update_service.h"
#include "net/update_target.h"
#include "ui/shell/ui_window.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace tr70 {

namespace net {
class CheckWorker;
class DownloadWorker;
struct CheckResult;
struct PackageOutcome;
}  // namespace net

class CUpdateInfoListItemUI;

struct SetWndServices {
    net::UpdateService service;
    std::optional<net::PublicKey> trustedKey;
    QString downloadFolder;
    QString dateFile;        // "updatetime.config"
    QString keyboardNode;    // the firmware updater's argument
    QString progressSocket;  // where the updater reports (TR70_PROGRESS_SOCKET)
    // Hands the program's package to the desktop; false when nothing took it.
    // None: QDesktopServices::openUrl.
    std::function<bool(const QString& file)> openPackage;
    // Applies a language chosen here (the main window re-texts every window).
    // None: the language applies it itself.
    std::function<void(int index)> applyLanguage;
};

class CSetWnd : public UiWindow {
    Q_OBJECT
public:
    static constexpr int kUpdaterExitGraceMs = 1000;  // messages still on their way after the updater ended

    CSetWnd(UiContext context, QWidget* owner, std::vector<net::UpdateTarget> targets, SetWndServices services);
    ~CSetWnd() override;

    void Notify(const Notification& n) override;

    // The firmware updater's progress: 1 done, 2 and 3 failed, 4 percent in `lParam`.
    void OnFirmwareProgress(qint64 wParam, qint64 lParam);
    // Closes unless a download or installation is pending; true when it closed.
    bool TryClose();
    bool CanClose() const;

    net::UpdateState State() const { return state_; }
    const QString& LastQueryDate() const { return lastDate_; }
    int RowCount() const { return int(rows_.size()); }
    CUpdateInfoListItemUI* Row(int index) const;
    const net::UpdateRecord& Record(int index) const { return records_.at(size_t(index)); }
    std::optional<int> InstallingRow() const { return installing_; }
    // Stops the check and download threads (a transfer in flight ends at once).
    void StopThreads();

Q_SIGNALS:
    void UpdateOffered();     // state 1: the main window marks "setbtn"
    void UpToDateShown();     // state 4 (message 3094): the main window clears the mark
    void Closed();

protected:
    void InitWindow() override;
    QWidget* CreateControl(const QString& className, QWidget* parent) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartUp();
    void StartThreads();
    void OnClick(const Notification& n);
    void ShowState(net::UpdateState state);
    void OnRowChecked(size_t row, const net::UpdateRecord& record);
    void OnCheckFinished(const net::CheckResult& result);
    void Confirm();
    void OnDownloadStarted(size_t row);
    void OnDownloadProgress(size_t row, double total, double received);
    void OnDownloadFinished(size_t row, const net::PackageOutcome& outcome);
    void StartNextInstall();
    void RunPackage(size_t row);
    void InstallFailed(size_t row, bool tell);
    void InstallDone(size_t row);
    void Settle();
    void UpdateButton();
    void OnLanguageApplied(int index);
    bool AnyRow(const std::function<bool(const CUpdateInfoListItemUI&)>& test) const;

    std::vector<net::UpdateTarget> targets_;
    SetWndServices services_;
    std::vector<net::UpdateRecord> records_;
    std::vector<CUpdateInfoListItemUI*> rows_;
    net::UpdateState state_ = net::UpdateState::kChecking;
    QString lastDate_;
    std::optional<int> installing_;
    QPointer<QProcess> updater_;
    bool initialised_ = false;
    bool closed_ = false;
    std::unique_ptr<net::CheckWorker> checkWorker_;
    std::unique_ptr<net::DownloadWorker> downloadWorker_;
};

}  // namespace tr70
