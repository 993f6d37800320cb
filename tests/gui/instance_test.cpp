// One corvina per user, offscreen: the channel a second start hands its wish over (what
// arrives is what was sent, whatever the path holds; requests before the windows wait for
// them; a socket left by a copy that died is replaced; a copy on its way out answers no
// more), and the window's side (a close during an operation waits for its end; a request
// from another start calls that close off and opens its scene once the operation is over).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

#include "gui/document_controller.h"
#include "gui/instance_channel.h"
#include "gui/main_frame.h"
#include "gui/progress_dialog.h"
#include "gui/qt_ports.h"
#include "gui/window_set.h"
#include "platform/os/system.h"
#include "support/demo_window_set.h"

namespace corvina::gui {
namespace {

namespace fs = std::filesystem;

// A runtime folder of the test's own, so its channel meets no running corvina's.
class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("corvina-instance-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        if (const char* former = std::getenv("XDG_RUNTIME_DIR")) m_former = former;
        ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        if (m_former) ::setenv("XDG_RUNTIME_DIR", m_former->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_dir);
    }
    // A second start's hand-over, made from another thread while this one serves.
    HandOver HandOverWhileServing(const InstanceRequest& request, int timeoutMs = 5000) {
        auto result = std::async(std::launch::async, [&] { return HandToRunningCopy(kName, request, timeoutMs); });
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) QTest::qWait(10);
        return result.get();
    }
    static constexpr const char* kName = "instance-test";
    fs::path m_dir;
    std::optional<std::string> m_former;
};

TEST_F(InstanceTest, RequestsArriveAsSentAndWaitForTheirHandler) {
    InstanceServer server(kName);
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    EXPECT_TRUE(fs::exists(os::InstanceFilePath(kName, ".socket")));
    const QString paths[] = {
        QString(),  // only to the front
        QStringLiteral("/home/u/scene.cvn"),
        QString::fromUtf8("/home/u/シーン 100% a+b\nline.cvn"),
    };
    // Before the windows exist: taken, and kept for them.
    for (const QString& p : paths) EXPECT_EQ(HandOverWhileServing({p}), HandOver::Taken) << p.toStdString();
    std::vector<QString> received;
    server.SetHandler([&received](const InstanceRequest& r) { received.push_back(r.sceneFile); });
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(received[i], paths[i]);
    // Once there is a handler, at once.
    EXPECT_EQ(HandOverWhileServing({paths[1]}), HandOver::Taken);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[3], paths[1]);
}

TEST_F(InstanceTest, WhatIsNotARequestIsDroppedAndAnsweredNothing) {
    InstanceServer server(kName);
    int handled = 0;
    server.SetHandler([&handled](const InstanceRequest&) { ++handled; });
    for (const QByteArray& said : {QByteArray("corvina-delete /home\n"), QByteArray("\n"), QByteArray(70000, 'x')}) {
        auto answer = std::async(std::launch::async, [&said] {
            QLocalSocket socket;
            socket.connectToServer(QFile::decodeName(os::InstanceFilePath(kName, ".socket").c_str()));
            if (!socket.waitForConnected(2000)) return QByteArray("no connection");
            socket.write(said);
            socket.waitForBytesWritten(2000);
            socket.waitForReadyRead(2000);
            return socket.readAll();
        });
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) QTest::qWait(10);
        EXPECT_EQ(answer.get(), QByteArray()) << said.left(30).toStdString();
    }
    EXPECT_EQ(handled, 0);
}

TEST_F(InstanceTest, ASocketLeftByACopyThatDiedIsReplacedAndACopyOnItsWayOutAnswersNoMore) {
    // Left behind by a copy that was killed: its socket, bound, with nobody listening.
    const fs::path path = os::InstanceFilePath(kName, ".socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(fs::is_socket(path));
    EXPECT_EQ(HandToRunningCopy(kName, {}, 500), HandOver::NoAnswer);
    InstanceServer server(kName);
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    server.SetHandler([](const InstanceRequest&) {});
    EXPECT_EQ(HandOverWhileServing({}), HandOver::Taken);
    server.StopListening();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(HandOverWhileServing({}, 3000), HandOver::NoAnswer);
    EXPECT_LT(clock.elapsed(), 1000);  // refused at once, so the next start takes the lock
}

// The window's side, on the demo data. Each case closes the window, so each runs in a
// process of its own (see CMakeLists.txt).
class InstanceWindowTest : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        set = &demo.emplace(std::string(CORVINA_DEMO_DIR) + "/", "instance").Set();
        set->Controller().SetClosingHook([this] { ++closings; });
        set->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&set->Frame()));
    }
    void TearDown() override {
        demo.reset();
        InstanceTest::TearDown();
    }
    std::optional<corvina::testing::DemoWindowSet> demo;
    WindowSet* set = nullptr;
    int closings = 0;
};

TEST_F(InstanceWindowTest, ClosingDuringAnOperationWaitsForItsEndThenCloses) {
    CMainFrame& frame = set->Frame();
    auto progress = std::make_unique<CProgressDlg>(&frame);
    ASSERT_TRUE(progress->Create());
    frame.close();  // as the close button does, while the operation pumps events
    QTest::qWait(300);
    EXPECT_TRUE(frame.isVisible()) << "closed under a running operation";
    EXPECT_EQ(closings, 0);
    progress->Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.isVisible(); }, 3000)) << "the close was lost";
    EXPECT_EQ(closings, 1);
}

TEST_F(InstanceWindowTest, ClosingARequestFromAnotherStartCallsThePendingCloseOffAndOpensItsSceneWhenIdle) {
    CMainFrame& frame = set->Frame();
    const fs::path file = m_dir / "handed.cvn";
    fs::copy_file(fs::path(CORVINA_DEMO_DIR) / "demo.cvn", file);
    auto progress = std::make_unique<CProgressDlg>(&frame);
    ASSERT_TRUE(progress->Create());
    frame.close();
    set->Controller().TakeRequestFromAnotherStart(file);
    QTest::qWait(300);
    // Not opened under the running operation.
    EXPECT_NE(set->Controller().Commands().PathName(), file);
    progress->Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return set->Controller().Commands().PathName() == file; }, 3000));
    QTest::qWait(300);
    EXPECT_TRUE(frame.isVisible()) << "a window was asked for, yet the pending close went ahead";
    EXPECT_EQ(closings, 0);
    EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral("handed[*]"))) << frame.windowTitle().toStdString();
    frame.close();
    EXPECT_EQ(closings, 1);
}

}  // namespace
}  // namespace corvina::gui
