// The settings window on the offscreen platform against a real HTTPS update service on
// loopback: rows and states after the check, tick and confirm, closing refused while
// work is pending, a firmware updater of our own that reports over the instance
// socket, the language, the main window's "setbtn", and pictures for review.
#include "net/download_folder.h"
#include "net/update_target.h"
#include "support/sim_process.h"
#include "support/test_env.h"
#include "support/update_server.h"
#include "ui/settings/set_wnd.h"
#include "ui/settings/update_date_file.h"
#include "ui/settings/update_list_item.h"
#include "ui/shell/main_window.h"
#include "ui/shell/single_instance.h"
#include "ui_test_support.h"

#include <json/json.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace tr70::test {
namespace {

namespace fs = std::filesystem;
using net::UpdateState;

// Built with the tests: FirmwareOffer publishes its bytes as the firmware package, and the
// TR70_TEST_UPDATER_* variables set by the tests steer what it does.
constexpr const char* kUpdater = TR70_BIN_DIR "/tr70-test-fw-updater";

QString Text(CSetWnd& w, const char* name) { return w.Find<QLabel>(QString::fromLatin1(name))->text(); }

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Proxy variables are removed so requests to the loopback server go out directly, whatever
        // the environment running the tests has set.
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.Set(proxy, std::nullopt);
        // Cache output is kept inside the test's own root, so one run's files cannot leak into the
        // next.
        env.Set("XDG_CACHE_HOME", (env.Root() / "cache").string());
        bench = std::make_unique<UiBench>(QString::fromStdString((env.Root() / "settings.ini").string()));
        // Every test starts in language 0, so the English texts compared below match unless a test
        // switches.
        bench->language.ApplyLanguage(0);
        ASSERT_TRUE(server.Start(env.Root() / "server")) << server.Error();
        fs::create_directories(env.RuntimeDir());
        instance = std::make_unique<SingleInstance>(QString::fromStdString(env.RuntimeDir().string()), "TR70 test");
        ASSERT_EQ(instance->Acquire(), SingleInstance::LockResult::kOwned);
        // Listening lets the updater's progress reports reach `instance`; Open passes its socket
        // path to the window and forwards what arrives.
        ASSERT_TRUE(instance->Listen());
        // The program target and a keyboard whose version is 0x0102, the version that appears in
        // the rows as "V0102"; at(0) throws if no target comes back.
        program = net::UpdateTargets(0, true).at(0);
        keyboard = net::UpdateTargets(0x0102, false).at(0);
    }
    void TearDown() override { window.reset(); }

    // The service answers the keyboard with `keyboardAnswer` and the program with `programAnswer`.
    void Answer(const Json::Value& keyboardAnswer, const Json::Value& programAnswer) {
        // One POST endpoint serves both targets: each answer is filed under that target's API key,
        // with the JSON written out as the response body text.
        Json::Value route;
        route["by_key"][net::UpdateApiKey(keyboard)]["body"] = Json::writeString(Json::StreamWriterBuilder(), keyboardAnswer);
        route["by_key"][net::UpdateApiKey(program)]["body"] = Json::writeString(Json::StreamWriterBuilder(), programAnswer);
        server.SetRoute("POST /api/updates", route);
    }
    Json::Value UpToDate(const net::UpdateTarget& t) {
        Json::Value a;
        a["name"] = "same";
        // Hex-versioned targets answer "0102", the keyboard's own version, and others their
        // decimal current version, so the answer matches what is installed.
        a["version"] = t.hexVersion ? "0102" : std::to_string(t.currentVersion);
        a["version_name"] = t.versionName;
        return a;
    }
    // The firmware update offered: our test updater, signed.
    Json::Value FirmwareOffer() {
        // Only the bytes and file name are set; everything else keeps OfferedPackage's defaults,
        // from which the firmware row's "V0103" comes.
        OfferedPackage p;
        p.bytes = ReadFileText(kUpdater);
        p.file = "tr70-fw-updater";
        return PublishPackage(server, p);
    }
    Json::Value ProgramOffer() {
        OfferedPackage p;
        p.category = "ALL";
        // One above the running version, so the program row is offered an update.
        p.version = std::to_string(program.currentVersion + 1);
        p.versionName = "9.9.9";
        p.file = "zelko-tr70.AppImage";
        // Arbitrary content is enough: the program package is only handed to `openPackage`, never
        // run.
        p.bytes = PatternBytes(4096);
        p.deviceId = 1;
        return PublishPackage(server, p);
    }

    CSetWnd& Open() {
        SetWndServices s;
        s.service = {server.Root(), server.CaFile()};
        s.trustedKey = TestPublicKey();
        s.downloadFolder = QString::fromStdString(net::DownloadFolderPath("ZELKO TR70 Keyboard"));
        s.dateFile = QString::fromStdString((env.Root() / "updatetime.config").string());
        // The updater is given this node and writes it to its log, which a test compares against
        // "vhid:test-if1\n".
        s.keyboardNode = "vhid:test-if1";
        s.progressSocket = instance->SocketPath();
        // Instead of opening the package on the desktop, the file is recorded for the test;
        // returning true reports the hand-over as done.
        s.openPackage = [this](const QString& file) {
            opened << file;
            return true;
        };
        window = std::make_unique<CSetWnd>(bench->Context(), nullptr, std::vector{keyboard, program}, s);
        // Only firmware-progress messages from the instance socket are passed to the window,
        // carrying the updater's progress; other kinds are ignored here.
        QObject::connect(instance.get(), &SingleInstance::MessageReceived, window.get(),
                         [this](const InstanceMessage& m) {
                             if (m.kind == InstanceMessageKind::kFirmwareProgress)
                                 window->OnFirmwareProgress(m.wParam, m.lParam);
                         });
        // Counted so the tests can check the up-to-date notice fires once when it should and never
        // otherwise.
        QObject::connect(window.get(), &CSetWnd::UpToDateShown, [this] { ++upToDateShown; });
        EXPECT_TRUE(window->Build());
        window->show();
        return *window;
    }
    bool WaitChecked() {
        // True as soon as the state leaves kChecking, whatever the outcome; 15 s allows for the
        // HTTPS round trip.
        return WaitFor([this] { return window->State() != UpdateState::kChecking; }, std::chrono::seconds(15));
    }
    void Confirm() {
        // Confirming takes two clicks: the update button switches the stacked widget to page 1,
        // whose OK button then starts the work.
        window->Find<QAbstractButton>("update_fw_and_ap")->click();
        EXPECT_EQ(window->Find<QStackedWidget>("get_update_tab_layout")->currentIndex(), 1);
        window->Find<QAbstractButton>("update_OK_btn")->click();
    }
    size_t Fetches(const std::string& path) {
        size_t n = 0;
        // The bool adds as 0 or 1, counting only GET requests for exactly this path.
        for (const auto& r : server.Requests()) n += r.method == "GET" && r.path == path;
        return n;
    }
    void Shoot(const QString& name) {
        const QString dir = QStringLiteral(TR70_BIN_DIR "/../screenshots");
        QDir().mkpath(dir);
        // A short wait lets pending repaints run before the grab.
        QTest::qWait(50);
        EXPECT_TRUE(window->grab().save(dir + "/" + name + ".png"));
    }

    TestEnv env;
    std::unique_ptr<UiBench> bench;
    UpdateServer server;
    std::unique_ptr<SingleInstance> instance;
    net::UpdateTarget program;
    net::UpdateTarget keyboard;
    std::unique_ptr<CSetWnd> window;
    QStringList opened;
    int upToDateShown = 0;
};

TEST_F(SettingsWindowTest, RowsAndStatusLineAfterTheCheck) {
    struct Case {
        std::string name;
        bool firmwareOffered;
        bool serverDown;
        UpdateState state;
        QString statusText;
    };
    const Case cases[] = {
        {"update offered", true, false, UpdateState::kAvailable, "Updates are available."},
        {"all up to date", false, false, UpdateState::kUpToDate, "Everything is up to date. Last check: "},
        {"server down", false, true, UpdateState::kUnreachable, "The update server cannot be reached."},
    };
    for (const Case& c : cases) {
        upToDateShown = 0;
        // For the server-down case the routes are set and then cleared, so the POST finds no route
        // at all.
        Answer(c.firmwareOffered ? FirmwareOffer() : UpToDate(keyboard), UpToDate(program));
        if (c.serverDown) server.ClearRoutes();
        CSetWnd& w = Open();
        // Still kChecking straight after Open, since no event has yet been processed to finish the
        // check.
        EXPECT_EQ(w.State(), UpdateState::kChecking);
        EXPECT_FALSE(w.FindControl("update_status_ring")->isHidden()) << "the busy ring shows while checking";
        ASSERT_TRUE(WaitChecked()) << c.name;
        EXPECT_EQ(w.State(), c.state) << c.name;
        EXPECT_TRUE(w.FindControl("update_status_ring")->isHidden());
        EXPECT_FALSE(w.FindControl("update_status_image")->isHidden());
        // The up-to-date status line ends with today's date in this format, and the date file gets
        // today's date in every case, even when the server cannot be reached.
        const QString today = UpdateDateText(QDate::currentDate());
        EXPECT_EQ(Text(w, "Update_Status_text"),
                  c.state == UpdateState::kUpToDate ? c.statusText + today : c.statusText) << c.name;
        // Counter was reset at the top of the case, so exactly one notice is expected for the
        // up-to-date case and none otherwise.
        EXPECT_EQ(upToDateShown, c.state == UpdateState::kUpToDate ? 1 : 0) << "message 3094 only when up to date";
        EXPECT_EQ(ReadUpdateDate(QString::fromStdString((env.Root() / "updatetime.config").string())), today);

        ASSERT_EQ(w.RowCount(), 2);
        CUpdateInfoListItemUI* fw = w.Row(0);
        CUpdateInfoListItemUI* app = w.Row(1);
        EXPECT_EQ(fw->SelectionBox()->text(), "TR70 keyboard firmware");
        EXPECT_EQ(app->SelectionBox()->text(), "TR70 configurator");
        EXPECT_EQ(fw->OldRev(), "V0102");
        EXPECT_EQ(app->OldRev(), QString::fromStdString(net::ProgramVersionText()));
        EXPECT_EQ(app->Status(), net::kRowUpToDate);
        // The program is answered as up to date in every case, so its row can never be ticked.
        EXPECT_FALSE(app->IsSelectable());
        EXPECT_FALSE(app->IsTicked());
        EXPECT_EQ(w.Find<QLabel>("update_status_text") != nullptr, true);
        auto* button = w.FindControl("update_fw_and_ap");
        if (c.firmwareOffered) {
            EXPECT_EQ(fw->Status(), net::kRowAvailable);
            EXPECT_TRUE(fw->IsSelectable());
            EXPECT_TRUE(fw->IsTicked());
            EXPECT_EQ(fw->NewRev(), "V0103");
            EXPECT_FALSE(fw->findChild<QLabel*>("updateRev")->isHidden());
            EXPECT_EQ(fw->findChild<QLabel*>("update_status_text")->text(), "Update available");
            EXPECT_FALSE(button->isHidden());
            EXPECT_TRUE(button->isEnabled());
            // Unticking the only offered row hides the button again.
            fw->SetTicked(false);
            EXPECT_TRUE(button->isHidden());
            fw->SetTicked(true);
            EXPECT_FALSE(button->isHidden());
        } else {
            EXPECT_EQ(fw->Status(), net::kRowUpToDate);
            EXPECT_TRUE(fw->findChild<QLabel*>("updateRev")->isHidden());
            EXPECT_EQ(fw->findChild<QLabel*>("update_status_text")->text(), "Up to date");
            EXPECT_TRUE(button->isHidden());
        }
        // Each case opens a fresh window against its own answers; the old one must go before Open
        // replaces `window`.
        window.reset();
    }
}

TEST_F(SettingsWindowTest, ConfirmDownloadsTheTickedRowAndTheUpdaterFinishesIt) {
    Answer(FirmwareOffer(), ProgramOffer());
    const std::string gate = (env.Root() / "gate").string();
    const std::string log = (env.Root() / "updater.log").string();
    // The updater stops at 40 % until the gate file appears and logs the node it was given;
    // setting the variables before Open lets the updater started later see them.
    env.Set("TR70_TEST_UPDATER_GATE", gate);
    env.Set("TR70_TEST_UPDATER_LOG", log);
    CSetWnd& w = Open();
    ASSERT_TRUE(WaitChecked());
    ASSERT_EQ(w.State(), UpdateState::kAvailable);
    CUpdateInfoListItemUI* fw = w.Row(0);
    CUpdateInfoListItemUI* app = w.Row(1);
    ASSERT_EQ(app->Status(), net::kRowAvailable);
    // With the program row unticked only the firmware is fetched, which the fetch counts below
    // confirm.
    app->SetTicked(false);  // only the firmware
    Confirm();
    EXPECT_FALSE(app->IsSelectable()) << "the unticked row's box is disabled";
    EXPECT_EQ(app->Status(), net::kRowAvailable);
    EXPECT_FALSE(w.FindControl("update_fw_and_ap")->isEnabled());

    // The updater runs and reports 40 %, then waits for the gate.
    ASSERT_TRUE(WaitFor([&] { return fw->Status() == net::kRowInstalling && fw->Progress() == 40; },
                        std::chrono::seconds(15)))
        << "status " << fw->Status();
    EXPECT_EQ(w.State(), UpdateState::kUpdating);
    EXPECT_EQ(fw->findChild<QLabel*>("update_progress_value")->text(), "40%");
    // Closing stays refused for as long as the updater is running.
    EXPECT_FALSE(w.CanClose());
    EXPECT_EQ(ReadFileText(log), "vhid:test-if1\n") << "the updater gets the keyboard's node";
    EXPECT_EQ(Fetches("/pkg/tr70-fw-updater"), 1u);
    EXPECT_EQ(Fetches("/pkg/zelko-tr70.AppImage"), 0u) << "the unticked row is not downloaded";

    // Writing the gate lets the updater finish; the row then shows the new version as its current
    // one.
    WriteFileText(gate, "go");
    ASSERT_TRUE(WaitFor([&] { return fw->Status() == net::kRowUpToDate; }, std::chrono::seconds(15)));
    EXPECT_EQ(fw->OldRev(), "V0103");
    EXPECT_TRUE(fw->NewRev().isEmpty());
    EXPECT_FALSE(fw->IsTicked());
    EXPECT_FALSE(w.InstallingRow().has_value());
    // The program row is still offered, so the window goes back to kAvailable rather than
    // kUpToDate.
    EXPECT_EQ(w.State(), UpdateState::kAvailable) << "the program's update is still open";
    EXPECT_TRUE(app->IsSelectable());
    // Firmware goes through the updater, never through `openPackage`.
    EXPECT_TRUE(opened.isEmpty());

    // Now the program too: handed to the desktop, and everything is up to date.
    app->SetTicked(true);
    Confirm();
    ASSERT_TRUE(WaitFor([&] { return app->Status() == net::kRowUpToDate; }, std::chrono::seconds(15)));
    ASSERT_EQ(opened.size(), 1);
    // The saved file name is the package's category, "ALL", joined by "-" to the file name set in
    // ProgramOffer.
    EXPECT_TRUE(opened[0].endsWith("/ALL-zelko-tr70.AppImage")) << opened[0].toStdString();
    EXPECT_EQ(w.State(), UpdateState::kUpToDate);
    EXPECT_TRUE(w.CanClose());
}

TEST_F(SettingsWindowTest, FirmwareUpdaterReportingDoneLeavesEverythingUpToDate) {
    // No gate variable is set here, so the updater runs to the end without stopping.
    Answer(FirmwareOffer(), UpToDate(program));
    CSetWnd& w = Open();
    ASSERT_TRUE(WaitChecked());
    Confirm();
    CUpdateInfoListItemUI* fw = w.Row(0);
    ASSERT_TRUE(WaitFor([&] { return fw->Status() == net::kRowUpToDate; }, std::chrono::seconds(15)));
    EXPECT_EQ(w.State(), UpdateState::kUpToDate);
    EXPECT_EQ(fw->OldRev(), "V0103");
    EXPECT_EQ(fw->findChild<QLabel*>("update_status_text")->text(), "Up to date");
    EXPECT_EQ(upToDateShown, 1);
    // With nothing pending, closing succeeds.
    EXPECT_TRUE(w.TryClose());
}

TEST_F(SettingsWindowTest, FailedDownloadIsRetriedAtTheNextConfirmation) {
    Json::Value offer = FirmwareOffer();
    Json::Value early;
    early["file"] = server.StoreFile("tr70-fw-updater", ReadFileText(kUpdater));
    // The updater is served from its own route with close_after set, so the first download ends
    // early and fails.
    early["close_after"] = 2000;
    server.SetRoute("GET /pkg/tr70-fw-updater", early);
    Answer(offer, UpToDate(program));
    // The updater is told to report a failure, but it is only reached once a download succeeds.
    env.Set("TR70_TEST_UPDATER_FAIL", "1");
    const std::string gate = (env.Root() / "gate").string();
    env.Set("TR70_TEST_UPDATER_GATE", gate);
    CSetWnd& w = Open();
    ASSERT_TRUE(WaitChecked());
    CUpdateInfoListItemUI* fw = w.Row(0);
    Confirm();
    ASSERT_TRUE(WaitFor([&] { return fw->Status() == net::kRowFailed; }, std::chrono::seconds(15)));
    EXPECT_EQ(fw->findChild<QLabel*>("update_status_text")->toolTip(), "The download failed. Try again.");
    EXPECT_TRUE(fw->IsSelectable());
    EXPECT_TRUE(fw->IsTicked());
    ASSERT_TRUE(WaitFor([&] { return w.State() == UpdateState::kAvailable; }));
    EXPECT_TRUE(w.FindControl("update_fw_and_ap")->isEnabled());
    EXPECT_TRUE(w.CanClose());

    // The server is mended; the updater then reports a failure of its own.
    offer = FirmwareOffer();
    Confirm();
    ASSERT_TRUE(WaitFor([&] { return fw->Status() == net::kRowInstalling && fw->Progress() == 40; },
                        std::chrono::seconds(15)));
    WriteFileText(gate, "go");
    // Waiting for the installing row to clear as well makes sure the failure has been fully
    // handled before checking.
    ASSERT_TRUE(WaitFor([&] { return fw->Status() == net::kRowFailed && !w.InstallingRow(); },
                        std::chrono::seconds(15)));
    // Two fetches: the failed one and the retry started by the second confirmation.
    EXPECT_EQ(Fetches("/pkg/tr70-fw-updater"), 2u);
    EXPECT_EQ(fw->findChild<QLabel*>("update_status_text")->toolTip(), "The firmware updater reported a failure.");
}

TEST_F(SettingsWindowTest, ClosingIsRefusedWhileDownloadingAndStoppingIsQuick) {
    Json::Value offer = FirmwareOffer();
    Json::Value stalled;
    stalled["file"] = server.StoreFile("tr70-fw-updater", ReadFileText(kUpdater));
    // The download stalls after the first 4096 bytes, leaving it running with some progress shown.
    stalled["stall_after"] = 4096;
    server.SetRoute("GET /pkg/tr70-fw-updater", stalled);
    Answer(offer, UpToDate(program));
    CSetWnd& w = Open();
    ASSERT_TRUE(WaitChecked());
    Shoot("settings_en_update_offered");
    Confirm();
    CUpdateInfoListItemUI* fw = w.Row(0);
    ASSERT_TRUE(WaitFor([&] { return fw->Status() == net::kRowDownloading && fw->Progress() > 0; },
                        std::chrono::seconds(15)));
    Shoot("settings_en_downloading");
    // All three ways of closing, the close button, the later button and close(), are tried while
    // the download runs.
    w.Find<QAbstractButton>("closebtn")->click();
    w.Find<QAbstractButton>("laterbtn")->click();
    w.close();
    QTest::qWait(50);
    EXPECT_TRUE(w.isVisible()) << "closing is refused while a download runs";
    EXPECT_FALSE(w.TryClose());

    // The language changes while the download runs, and the labels follow at once.
    bench->language.ApplyLanguage(1);
    EXPECT_EQ(Text(w, "Update_Status_text"), "正在更新…");
    EXPECT_EQ(fw->findChild<QLabel*>("update_status_text")->text(), "正在下载");
    Shoot("settings_zh_CN_downloading");

    const auto start = std::chrono::steady_clock::now();
    // Destroying the window stands for the program ending; it must return within a second although
    // the transfer has stalled.
    window.reset();  // the program ends: threads stop, the transfer ends
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("settings window closed with a download running in %lld ms\n", (long long)took.count());
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    size_t files = 0;
    // An empty download folder shows the partial file was removed.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(net::DownloadFolderPath("ZELKO TR70 Keyboard"))) ++files;
    EXPECT_EQ(files, 0u) << "the partial download is removed";
}

TEST_F(SettingsWindowTest, ChineseWindowWithAnUpdateOffered) {
    bench->language.ApplyLanguage(1);
    Answer(FirmwareOffer(), ProgramOffer());
    CSetWnd& w = Open();
    ASSERT_TRUE(WaitChecked());
    EXPECT_EQ(Text(w, "Update_Status_text"), "有可用的更新。");
    EXPECT_EQ(w.Row(0)->SelectionBox()->text(), "TR70 键盘固件");
    Shoot("settings_zh_CN_update_offered");
    // Back to English from the window's own combo: every window follows.
    w.Find<QComboBox>("Language_combox_info")->setCurrentIndex(0);
    EXPECT_EQ(bench->language.CurrentIndex(), 0);
    EXPECT_EQ(Text(w, "Update_Status_text"), "Updates are available.");
}

TEST_F(SettingsWindowTest, MainWindowOpensOneBesideItWithTheKeyboardsVersion) {
    SimProcess sim;
    // The simulated keyboard reports version 0102, which must appear as the firmware row's current
    // version.
    ASSERT_TRUE(sim.Start({"--name", "upd", "--version", "0102"})) << sim.Error();
    // The main window finds the update service and its CA through these variables, here the
    // loopback server.
    env.Set("TR70_UPDATE_URL", server.Root());
    env.Set("TR70_UPDATE_CA", server.CaFile());
    Answer(FirmwareOffer(), UpToDate(program));
    SkinObserver observer;
    ShellServices services;
    services.skinObserver = &observer;
    CMainWnd main(bench->Context(), services);
    ASSERT_TRUE(main.Build());
    // Waiting for a connected keyboard means the settings window opened next gets that keyboard's
    // version.
    ASSERT_TRUE(WaitFor([&] { return main.FirstPassSeen() && main.Devices() && main.Devices()->AnyConnected(); }));
    main.show();
    main.Find<QAbstractButton>("setbtn")->click();
    CSetWnd* w = main.SettingsWindow();
    ASSERT_NE(w, nullptr);
    // A second click brings back the same window instead of opening another.
    main.Find<QAbstractButton>("setbtn")->click();
    EXPECT_EQ(main.SettingsWindow(), w) << "one settings window at a time";
    // Placed 30 px in from the main window's right frame edge and 60 px below its top.
    EXPECT_EQ(w->pos(), QPoint(main.frameGeometry().right() - w->width() - 30, main.frameGeometry().top() + 60));
    ASSERT_EQ(w->RowCount(), 2);
    EXPECT_EQ(w->Row(0)->OldRev(), "V0102") << "the keyboard's bcdDevice";
    ASSERT_TRUE(WaitFor([&] { return w->State() != UpdateState::kChecking; }, std::chrono::seconds(15)));
    EXPECT_EQ(w->State(), UpdateState::kAvailable);
    // While an update waits, "setbtn" carries the updateMark property.
    EXPECT_TRUE(main.FindControl("setbtn")->property("updateMark").toBool()) << "setbtn marked while an update waits";

    // The language chosen in the settings window reaches the main window.
    w->Find<QComboBox>("Language_combox_info")->setCurrentIndex(1);
    EXPECT_EQ(main.Find<QComboBox>("Language_combox")->currentIndex(), 1);
    EXPECT_EQ(main.FindControl("setbtn")->toolTip(), "设置与更新");

    // Nothing is being installed: a stray progress message changes nothing.
    main.OnInstanceMessage({InstanceMessageKind::kFirmwareProgress, 1, 0});
    EXPECT_EQ(w->Row(0)->Status(), net::kRowAvailable);

    main.Find<QAbstractButton>("closebtn")->click();
    ASSERT_TRUE(WaitFor([&] { return main.SettingsWindow() == nullptr; }));

    // With everything up to date the mark goes (message 3094).
    Answer(UpToDate(keyboard), UpToDate(program));
    main.show();
    main.Find<QAbstractButton>("setbtn")->click();
    ASSERT_TRUE(WaitFor([&] { return main.SettingsWindow() && main.SettingsWindow()->State() == UpdateState::kUpToDate; },
                        std::chrono::seconds(15)));
    EXPECT_FALSE(main.FindControl("setbtn")->property("updateMark").toBool());
    // Nothing is pending, so the later button closes the window.
    main.SettingsWindow()->Find<QAbstractButton>("laterbtn")->click();
    ASSERT_TRUE(WaitFor([&] { return main.SettingsWindow() == nullptr; }));
}

}  // namespace
}  // namespace tr70::test
