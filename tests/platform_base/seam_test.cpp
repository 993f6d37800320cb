/*
 * Checks the port seam. With nothing installed, GetPorts gives headless ports that drop notices,
 * answer no or nothing, and start no process. A MemoryPorts object installs recording ports for
 * its lifetime and puts the former ones back when destroyed. The file also checks how posted and
 * sent notices are ordered, and that ProgressScope publishes its dialog in g_pCurrentProgress and
 * restores the outer one on every exit, including an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/memory_ports.h"

using namespace corvina::ui;

TEST(Seam, HeadlessPortsDoNothingAndSayNo) {
    Ports& p = GetPorts();
    EXPECT_FALSE(IsMainViewInitialised());
    p.notices->PostSceneChanged();  // dropped, not a crash
    p.notices->SendSelectPart(7);
    EXPECT_EQ(p.renderDialog->Ask({}), std::nullopt);
    EXPECT_FALSE(p.processes->Start("/bin/true", {}));
    Requests().RefreshToolbar();  // dropped, not a crash
}

TEST(Seam, MemoryPortsInstallEveryPortAndPutTheFormerBack) {
    {
        MemoryPorts ports;
        EXPECT_EQ(GetPorts().notices, &ports.notices);
        EXPECT_FALSE(IsMainViewInitialised());
        ports.SetMainViewInitialised();
        EXPECT_TRUE(IsMainViewInitialised());
        // Both calls are only recorded, in order, in requests.calls.
        Requests().RunFrameCommand(32788);
        Requests().ForgetUndoSnapshots(nullptr);
        ASSERT_EQ(ports.requests.calls.size(), 2u);
        EXPECT_EQ(ports.requests.calls[0].command, 32788u);
        EXPECT_EQ(ports.requests.Count(WindowRequest::Kind::ForgetUndoSnapshots), 1u);

        RenderChoices wanted{"out.bmp", 320, 240, false, true};
        ports.renderDialog.script.push_back(wanted);
        EXPECT_EQ(GetPorts().renderDialog->Ask({}), wanted);
        // The dialog answers from its script in order and returns nullopt once the script runs
        // out. It still records what it was shown with.
        EXPECT_EQ(GetPorts().renderDialog->Ask(wanted), std::nullopt);  // script ran out: cancel
        EXPECT_EQ(ports.renderDialog.shownWith.back(), wanted);
    }
    EXPECT_NE(GetPorts().notices, nullptr);
    EXPECT_FALSE(IsMainViewInitialised());
}

// A notice given now overtakes what is still queued; queued ones arrive in the order
// queued, including those queued while delivering.
TEST(Seam, NoticesGivenNowOvertakeQueuedOnesWhichKeepTheirOrder) {
    MemoryPorts ports;
    using K = Notice::Kind;
    std::vector<K> delivered;
    ports.notices.onDeliver = [&](const Notice& n) {
        delivered.push_back(n.kind);
        // Posting during a delivery queues behind what is already waiting, so the queue grows
        // while it is drained.
        if (n.kind == K::SettingsChanged) GetPorts().notices->PostSceneChanged();
    };
    IWindowNotices& w = *GetPorts().notices;
    w.PostSettingsChanged();
    w.PostSceneChanged();
    w.SendSelectPart(7);
    EXPECT_EQ(delivered, (std::vector<K>{K::SelectPart}));
    // The sent notice arrived at once. DeliverPosted delivers three: the two posted before it plus
    // the one posted during delivery.
    EXPECT_EQ(ports.notices.DeliverPosted(), 3u);
    EXPECT_EQ(delivered, (std::vector<K>{K::SelectPart, K::SettingsChanged, K::SceneChanged, K::SceneChanged}));
    // The notices list keeps every call in the order made, however it was delivered, so the sent
    // SelectPart comes third.
    ASSERT_EQ(ports.notices.notices.size(), 4u);
    EXPECT_EQ(ports.notices.notices[2], (Notice{K::SelectPart, 7, true}));
}

TEST(ProgressScope, PublishesAndRestoresTheOuterDialogOnEveryWayOut) {
    MemoryPorts ports;
    {
        ProgressScope outer(corvina::text::CoreText("outer"));
        EXPECT_EQ(g_pCurrentProgress, outer.Get());
        try {
            ProgressScope inner(corvina::text::CoreText("inner"), ProgressScope::Owner::None);
            EXPECT_EQ(g_pCurrentProgress, inner.Get());
            throw std::runtime_error("mid-operation");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(g_pCurrentProgress, outer.Get());
        // Close clears the published pointer even while the scope is still alive.
        outer.Close();
        EXPECT_EQ(g_pCurrentProgress, nullptr);
    }
    EXPECT_EQ(g_pCurrentProgress, nullptr);
    ASSERT_EQ(ports.progress.dialogs.size(), 2u);
    for (const auto& d : ports.progress.dialogs) {
        EXPECT_TRUE(d->created && d->closed && d->destroyed);
    }
    EXPECT_TRUE(ports.progress.dialogs[0]->withOwner);
    EXPECT_FALSE(ports.progress.dialogs[1]->withOwner);
    EXPECT_EQ(ports.progress.dialogs[1]->captions, std::vector<std::string>{"inner"});
}
