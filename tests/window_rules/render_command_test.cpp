// The render command from the windows: the dialog's answer, the smoothing step, the
// progress it shows, the message it posts and the viewer it starts, in one table.
#include "window_rules/render_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "../scene/scene_fixture.h"
#include "platform/os/system.h"
#include "platform/text/sjis.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "services/communicator.h"
#include "window_rules/render_dialog_rules.h"

namespace corvina::window_rules {
namespace {

using Result = RenderCommandResult;

// Picks the one progress dialog whose first caption, converted from Shift-JIS, is the render's
// caption, and returns null when the command showed none, so the table's progress column compares
// against a pointer test.
const ui::ProgressRecord* RenderProgress(const ui::MemoryProgressPort& port) {
    for (const auto& d : port.dialogs)
        if (!d->captions.empty() && text::SjisToUtf8(d->captions.front()) == "シーンのレンダリング中") return d.get();
    return nullptr;
}

// Counts only scene-changed notices that were queued rather than sent, so a notice delivered at
// once does not count as a post for the main view.
size_t ScenePosts(const ui::MemoryWindowNotices& notices) {
    size_t n = 0;
    for (const ui::Notice& m : notices.notices) n += !m.sent && m.kind == ui::Notice::Kind::SceneChanged;
    return n;
}

TEST(RenderCommand, DialogSmoothingProgressMessageAndViewer) {
    struct Case {
        const char* name;
        bool confirmed;
        int width;  // the dialog's answer, at 4:3
        bool smooth, shift;
        Result result;
        bool progress;  // the render's progress dialog shown
        size_t posts;   // scene-changed notices queued for the main view
        bool failureMessage;
    };
    // Every row that confirms answers 40 wide. Only "shift after smoothing" holds shift down, and
    // only with smoothing on; it is then abandoned before any progress or post.
    const Case cases[] = {
        {"cancelled", false, 40, false, false, Result::NotStarted, false, 0, false},
        {"written", true, 40, false, false, Result::Written, true, 1, false},
        {"smoothed then written", true, 40, true, false, Result::Written, true, 1, false},
        {"shift after smoothing", true, 40, true, true, Result::Abandoned, false, 0, false},
        {"zero size", true, 0, false, false, Result::Failed, true, 1, true},
    };
    // Empty when the viewer program is not found, and then the started-process checks at the end
    // are skipped rather than failed.
    const std::filesystem::path viewer = os::FindProgram("snapview");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene::testing::SceneFixture f;
        f.LoadCharacter();
        services::CCommunicator& comm = services::GetCommunicator();
        // These settings differ from every answer, so the dialog's starting values (64,
        // before.bmp) and the values read back afterwards show whether the answer was written.
        comm.WriteSettingInt("render", "width", 64);
        comm.WriteSettingString("render", "name", "before.bmp");
        comm.WriteSettingFloat("view", "field", 0.5f);
        const std::string out = (f.root / "out.bmp").string();
        // Height is width * 3 / 4, so 40 gives 30 rows and 0 gives a 0 x 0 picture, the one case
        // expected to fail.
        const ui::RenderChoices answer{out, c.width, c.width * 3 / 4, true, c.smooth, false};
        // One scripted entry for the one showing of the dialog; nullopt stands for the user
        // cancelling it.
        f.ports.renderDialog.script.push_back(c.confirmed ? std::optional(answer) : std::nullopt);
        f.ports.keyboard.shiftDown = c.shift;
        // Cleared after loading so that ScenePosts counts only what the render command queues.
        f.ports.notices.notices.clear();  // what loading the character posted

        EXPECT_EQ(RunRenderCommand(f.doc), c.result) << ::testing::PrintToString(f.ShownTexts());

        // The dialog starts from the settings; only a confirmed one writes them.
        ASSERT_EQ(f.ports.renderDialog.shownWith.size(), 1u);
        EXPECT_EQ(f.ports.renderDialog.shownWith[0].width, 64);
        EXPECT_EQ(f.ports.renderDialog.shownWith[0].name, "before.bmp");
        EXPECT_EQ(window_rules::ReadRenderChoices(comm).name, c.confirmed ? out : "before.bmp");
        EXPECT_EQ(window_rules::ReadRenderChoices(comm).smooth, c.confirmed && c.smooth);

        const ui::ProgressRecord* progress = RenderProgress(f.ports.progress);
        ASSERT_EQ(progress != nullptr, c.progress);
        if (progress) {
            EXPECT_TRUE(progress->created && progress->withOwner && progress->closed);
            EXPECT_EQ(progress->minimum, 0);
            EXPECT_EQ(progress->maximum, 100);
            ASSERT_FALSE(progress->texts.empty());
            EXPECT_EQ(text::SjisToUtf8(progress->texts[0]), "レンダリングの準備をしています...");
        }
        // The step-by-step texts and positions are checked only for a written picture; a failed
        // render still must have shown and closed the dialog.
        if (progress && c.result == Result::Written) {
            // Preparing; the file's text at 40 and 80; then the rows' percentages (30 rows:
            // 0, 3, 6, 10, ... 96), each with the text again.
            const std::string fileText =
                "レンダリング ファイル >> " + text::SjisToUtf8(f.doc.GetTitle());
            // One preparing text, two file texts (at 40 and 80), then one per row; 30 rows because
            // the answer's height is 40 * 3 / 4.
            ASSERT_EQ(progress->texts.size(), 1u + 2u + 30u);
            for (size_t i = 1; i < progress->texts.size(); ++i) EXPECT_EQ(text::SjisToUtf8(progress->texts[i]), fileText);
            std::vector<int> positions{40, 80};
            // Integer division gives the listed percentages: row 1 is 100 / 30 = 3, row 3 is 10,
            // row 29 is 96.
            for (int row = 0; row < 30; ++row) positions.push_back(100 * row / 30);
            EXPECT_EQ(progress->positions, positions);
        }
        EXPECT_EQ(ScenePosts(f.ports.notices), c.posts);

        // A failure is recognised by the caption of the last message box shown, so an earlier
        // unrelated box cannot count as one.
        const bool failed = !f.ports.messageBox.shown.empty() &&
                            text::SjisToUtf8(f.ports.messageBox.shown.back().caption) == "レンダリングに失敗しました";
        EXPECT_EQ(failed, c.failureMessage);
        if (!c.failureMessage) {
            EXPECT_TRUE(f.ports.messageBox.shown.empty()) << ::testing::PrintToString(f.ShownTexts());
        }
        // The picture exists only after a written render; a zero-size render fails without leaving
        // a file.
        EXPECT_EQ(std::filesystem::exists(out), c.result == Result::Written);
        if (!viewer.empty()) {
            // A viewer is started exactly once, with the written file as its only argument, and
            // never when the render did not write.
            ASSERT_EQ(f.ports.processes.started.size(), c.result == Result::Written ? 1u : 0u);
            if (c.result == Result::Written) {
                EXPECT_EQ(f.ports.processes.started[0].program, viewer);
                EXPECT_EQ(f.ports.processes.started[0].arguments, std::vector<std::string>{out});
            }
        }
    }
}

// Before the retained-mode object exists there is nothing to render with: not even the
// dialog is shown.
TEST(RenderCommand, NothingBeforeTheRetainedModeObject) {
    ui::MemoryPorts ports;
    scene::CMainDoc doc;
    // The test needs no retained-mode object published; when SceneRm reports one, the expectations
    // below cannot hold, so the test is skipped.
    if (scene::SceneRm()) GTEST_SKIP() << "a retained-mode object is published";
    EXPECT_EQ(RunRenderCommand(doc), Result::NotStarted);
    EXPECT_TRUE(ports.renderDialog.shownWith.empty());
}

}  // namespace
}  // namespace corvina::window_rules
