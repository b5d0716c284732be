// Pieces of start-up and shutdown: private fonts, worker slots, the hand-over to the
// UI thread, suspend and resume reports.
#include "support/test_env.h"
#include "ui/shell/font_loader.h"
#include "ui/shell/sleep_watcher.h"
#include "ui/shell/ui_call.h"
#include "ui/shell/workers.h"
#include "ui_test_support.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

using namespace std::chrono_literals;

TEST(FontLoader, MissingFolderAddsNothingAndFontsGoAwayAgain) {
    // Application fonts in QFontDatabase need the application to exist first.
    App();
    TestEnv env;
    FontLoader none;
    // The folder does not exist yet, so Load adds zero fonts.
    EXPECT_EQ(none.Load(QString::fromStdString((env.Root() / "Font").string())), 0);

    const QString dir = QString::fromStdString((env.Root() / "Font").string());
    QDir().mkpath(dir);
    // A TrueType file under an .otf name is accepted, so acceptance goes by what the font database
    // can read rather than by extension. The test stops here if the system font file is absent.
    ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir + "/Predator-Regular.otf"));
    WriteFileText(env.Root() / "Font" / "Simplified_Chinese.ttf", "not a font");  // rejected: skipped
    {
        FontLoader fonts;
        // Only the real font counts; the text file is rejected and skipped.
        EXPECT_EQ(fonts.Load(dir), 1);
        const int id = fonts.LoadedIds().front();
        EXPECT_FALSE(QFontDatabase::applicationFontFamilies(id).isEmpty());
        // After Unload the id maps to no families, so the font has left the application database.
        fonts.Unload();
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).isEmpty());
    }
}

// The caption font made by the build holds every CJK character an English window
// shows, so that window never falls back to the system's CJK collection.
TEST(FontLoader, CaptionFontCoversTheCjkTextsOfTheEnglishWindow) {
    App();
    const QString path = QStringLiteral(TR70_BIN_DIR "/Font/ZelkoCaptions.otf");
    // The test is skipped rather than failed when the build produced no caption font.
    if (!QFile::exists(path)) GTEST_SKIP() << "built without the caption font";
    FontLoader fonts;
    // The build's Font folder must hold exactly this one loadable font.
    ASSERT_EQ(fonts.Load(QStringLiteral(TR70_BIN_DIR "/Font")), 1);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(fonts.LoadedIds().front()),
              QStringList{QString::fromLatin1(kCaptionFontFamily)});
    // QRawFont reads the file directly at size 14, so coverage is checked on the file itself and
    // not through a family lookup.
    const QRawFont raw(path, 14);
    ASSERT_TRUE(raw.isValid());
    QFile english(QStringLiteral(TR70_SOURCE_DIR "/i18n/en.ts"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QString texts = QString::fromUtf8(english.readAll());
    int cjk = 0;
    // The whole en.ts file is scanned, so Han characters in any part of it must be covered.
    for (const QChar c : texts) {
        if (c.script() != QChar::Script_Han) continue;
        ++cjk;
        EXPECT_TRUE(raw.supportsCharacter(c)) << QString(c).toStdString();
    }
    // This guards against a scan that finds no Han characters at all and would pass with nothing
    // checked.
    EXPECT_GT(cjk, 0);
}

TEST(WorkerSlots, StopAllEndsCooperativeWorkersAndReportsALateOne) {
    WorkerSlots slots;
    std::atomic<bool> release{false};
    EXPECT_TRUE(slots.Start(WorkerSlots::kDetectionSlot, MakeThreadWorker([](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::sleep_for(5ms);
    })));
    // The slot-3 worker ends only when the releaser sets the flag.
    EXPECT_TRUE(slots.Start(3, MakeThreadWorker([&](std::stop_token) {
        while (!release) std::this_thread::sleep_for(5ms);  // ignores its stop request
    })));
    // A start into a slot that already has a worker is refused.
    EXPECT_FALSE(slots.Start(WorkerSlots::kDetectionSlot, MakeThreadWorker([](std::stop_token) {})));  // busy
    // kSlotCount and -1 lie outside the accepted slot range, while slot 3 lies inside it.
    EXPECT_FALSE(slots.Start(WorkerSlots::kSlotCount, MakeThreadWorker([](std::stop_token) {})));
    EXPECT_FALSE(slots.Start(-1, MakeThreadWorker([](std::stop_token) {})));
    // The three refused starts left no worker behind.
    EXPECT_EQ(slots.RunningCount(), 2);

    std::thread releaser([&] {
        // At 1300 ms the slot-3 worker is still running when StopAll's wait limit runs out, so it
        // is counted as late.
        std::this_thread::sleep_for(1300ms);
        release = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // The return value is the number of workers that missed the limit: only the slot-3 worker.
    EXPECT_EQ(slots.StopAll(), 1);
    const auto took = std::chrono::steady_clock::now() - start;
    releaser.join();
    EXPECT_GE(took, 1000ms);  // waited the limit for the late one, then until it ended
    EXPECT_EQ(slots.RunningCount(), 0);
}

TEST(BlockingUiCall, RunsOnTheUiThreadAndGivesUpWhenStopped) {
    App();
    QObject context;
    std::stop_source stop;
    std::atomic<bool> ran{false};
    std::atomic<bool> result{false};
    // The UI-thread call writes this value, and the main thread reads it only after join, which
    // orders the two accesses.
    Qt::HANDLE ranOn = nullptr;
    std::thread worker([&] {
        result = BlockingUiCall(&context, [&] {
            ranOn = QThread::currentThreadId();
            ran = true;
        }, stop.get_token());
    });
    // The main thread is the UI thread here. WaitFor runs its event loop so the queued call
    // executes, and only then can the worker return.
    ASSERT_TRUE(WaitFor([&] { return ran.load(); }));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, QThread::currentThreadId());

    // The UI thread does not run its loop; the worker's wait ends with the stop.
    ran = false;
    std::thread waiting([&] { result = BlockingUiCall(&context, [&] { ran = true; }, stop.get_token()); });
    std::this_thread::sleep_for(50ms);
    // The worker is blocked on a UI thread that is sleeping, not processing events; only the stop
    // request can release it.
    stop.request_stop();
    waiting.join();
    EXPECT_FALSE(result);
    // The event loop runs now, so a call that was still queued would execute here.
    QTest::qWait(20);
    EXPECT_FALSE(ran) << "a dropped call ran later";
}

TEST(SleepWatcher, ReportsSuspendAndResume) {
    App();
    SleepWatcher watcher;
    int suspended = 0, resumed = 0;
    QObject::connect(&watcher, &SleepWatcher::Suspending, [&] { ++suspended; });
    QObject::connect(&watcher, &SleepWatcher::Resumed, [&] { ++resumed; });
    // The handler is called directly with true and then false, the before-sleep and after-wake
    // values of the login manager's PrepareForSleep signal.
    watcher.OnPrepareForSleep(true);
    watcher.OnPrepareForSleep(false);
    EXPECT_EQ(suspended, 1);
    EXPECT_EQ(resumed, 1);
}

}  // namespace
}  // namespace tr70::test
