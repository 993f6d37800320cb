#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/memory_ports.h"
#include "support/tree_contract.h"

using namespace corvina::ui;

TEST(TreeContract, MemoryTreeKeepsEveryRule) {
    corvina::ui::testing::RunTreeContract([] { return std::make_unique<MemoryTree>(); });
}

TEST(Seam, HeadlessPortsDoNothingAndSayNo) {
    Ports& p = GetPorts();
    EXPECT_EQ(p.tree, nullptr);
    EXPECT_FALSE(IsMainViewInitialised());
    EXPECT_EQ(p.renderDialog->Ask({}), std::nullopt);
    EXPECT_FALSE(p.processes->Start("/bin/true", {}));
    Requests().RefreshToolbar();  // dropped, not a crash
}

TEST(Seam, MemoryPortsInstallEveryPortAndPutTheFormerBack) {
    {
        MemoryPorts ports;
        EXPECT_EQ(PartsTree(), &ports.tree);
        EXPECT_FALSE(IsMainViewInitialised());
        ports.SetMainViewInitialised();
        EXPECT_TRUE(IsMainViewInitialised());
        Requests().RunFrameCommand(32788);
        Requests().ForgetUndoSnapshots(nullptr);
        ASSERT_EQ(ports.requests.calls.size(), 2u);
        EXPECT_EQ(ports.requests.calls[0].command, 32788u);
        EXPECT_EQ(ports.requests.Count(WindowRequest::Kind::ForgetUndoSnapshots), 1u);

        RenderChoices wanted{"out.bmp", 320, 240, false, true};
        ports.renderDialog.script.push_back(wanted);
        EXPECT_EQ(GetPorts().renderDialog->Ask({}), wanted);
        EXPECT_EQ(GetPorts().renderDialog->Ask(wanted), std::nullopt);  // script ran out: cancel
        EXPECT_EQ(ports.renderDialog.shownWith.back(), wanted);
    }
    EXPECT_EQ(PartsTree(), nullptr);
    EXPECT_FALSE(IsMainViewInitialised());
}

// A sent message overtakes what is still queued; posted ones arrive in posting order,
// including those posted while delivering.
TEST(Seam, SendOvertakesPostedMessagesWhichKeepTheirOrder) {
    MemoryPorts ports;
    std::vector<unsigned> delivered;
    ports.windows.onDeliver = [&](const PostedMessage& m) {
        delivered.push_back(m.message);
        if (m.message == UM_SETTINGS_CHANGED) GetPorts().windows->Post(WindowId::MainView, UM_SCENE_CHANGED);
    };
    IWindowMessagePort& w = *GetPorts().windows;
    w.Post(WindowId::View3D, UM_SETTINGS_CHANGED);
    w.Post(WindowId::MainView, UM_SCENE_CHANGED);
    w.Send(WindowId::MainView, UM_SELECT_PART, 7);
    EXPECT_EQ(delivered, (std::vector<unsigned>{UM_SELECT_PART}));
    EXPECT_EQ(ports.windows.DeliverPosted(), 3u);
    EXPECT_EQ(delivered, (std::vector<unsigned>{UM_SELECT_PART, UM_SETTINGS_CHANGED, UM_SCENE_CHANGED,
                                                UM_SCENE_CHANGED}));
    ASSERT_EQ(ports.windows.messages.size(), 4u);
    EXPECT_TRUE(ports.windows.messages[2].sent);
    EXPECT_EQ(ports.windows.messages[2].wParam, 7u);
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
