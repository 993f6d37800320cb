#include "render/render_to_file.h"
#include "render/smoothing.h"

#include <gtest/gtest.h>

#include "app/communicator.h"
#include "imaging/bmp.h"
#include "platform/os/files.h"
#include "platform/rm/device.h"
#include "platform/text/sjis.h"
#include "view3d/devices.h"
#include "../scene/scene_fixture.h"

namespace corvina::render {
namespace {

TEST(ReducePicture, AveragesEachBlockTruncating) {
    Ref<dd::Surface> big = dd::Surface::Create(4, 2, dd::kFormatXrgb32);
    // Block 0: reds 1, 1, 1, 0 give 0; greens 255 x4 give 255; blues 0, 1, 2, 3 give 1.
    big->SetRaw(0, 0, 0x01FF00);
    big->SetRaw(1, 0, 0x01FF01);
    big->SetRaw(0, 1, 0x01FF02);
    big->SetRaw(1, 1, 0x00FF03);
    // Block 1: top-left alone bright.
    big->SetRaw(2, 0, 0xFFFFFF);
    Ref<dd::Surface> small = ReducePicture(*big, 2, 1, true);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetRgb(0, 0), 0x00FF01u);
    EXPECT_EQ(small->GetRgb(1, 0), 0x3F3F3Fu);

    Ref<dd::Surface> same = ReducePicture(*big, 4, 2, false);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->GetRgb(1, 1), 0x00FF03u);
    EXPECT_FALSE(ReducePicture(*big, 3, 1, true));  // needs 6 columns
    EXPECT_FALSE(ReducePicture(*big, 0, 1, false));
}

TEST(PictureQuality, PointsRenderShaded) {
    EXPECT_EQ(view3d::PictureQualityForMode(0), rm::kRenderWireframe);
    EXPECT_EQ(view3d::PictureQualityForMode(1), rm::kRenderFlat);
    EXPECT_EQ(view3d::PictureQualityForMode(2), rm::kRenderGouraud);
    EXPECT_EQ(view3d::PictureQualityForMode(3), rm::kRenderPhong);
    EXPECT_EQ(view3d::PictureQualityForMode(4), rm::kRenderGouraud);
}

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        f.LoadCharacter();
        app::CCommunicator& c = app::GetCommunicator();
        c.WriteSettingInt("render", "width", 40);
        c.WriteSettingInt("render", "height", 30);
        c.WriteSettingFloat("view", "field", 0.5f);
        c.WriteSettingString("render", "name", (f.root / "out.bmp").string());
    }
    scene::testing::SceneFixture f;
};

TEST_F(RenderFixture, WritesThePictureOfTheScene) {
    for (int antialias : {1, 0}) {
        SCOPED_TRACE(antialias);
        app::GetCommunicator().WriteSettingInt("render", "antialias", antialias);
        ASSERT_EQ(RenderToFile(f.doc), RenderResult::Written) << ::testing::PrintToString(f.ShownTexts());
        const auto bytes = os::ReadWholeFile(f.root / "out.bmp");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 54u + 120u * 30u);
        Ref<dd::Surface> picture = imaging::DecodeBmp(*bytes);
        ASSERT_TRUE(picture);
        // The lit quads of the character lie around the picture's centre; the corners stay
        // the cleared black.
        int lit = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) lit += picture->GetRgb(x, y) != 0;
        std::string rows;
        for (int y = 0; y < 30; ++y, rows += '\n')
            for (int x = 0; x < 40; ++x) rows += picture->GetRgb(x, y) ? '#' : '.';
        EXPECT_GT(lit, 20) << rows;
        EXPECT_EQ(picture->GetRgb(0, 0), 0u);
    }
    ASSERT_FALSE(f.ports.progress.dialogs.empty());
    EXPECT_EQ(text::SjisToUtf8(f.ports.progress.dialogs.back()->captions.front()), "シーンのレンダリング中");
    EXPECT_TRUE(f.ports.progress.dialogs.back()->closed);
}

TEST_F(RenderFixture, FailuresAreReportedAndWriteNothing) {
    struct Case { const char* what; int width; std::string name; };
    const Case cases[] = {
        {"folder missing", 40, (f.root / "no" / "such" / "out.bmp").string()},
        {"width zero", 0, (f.root / "out0.bmp").string()},
        {"too wide to double", 10000, (f.root / "out1.bmp").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.ports.messageBox.shown.clear();
        app::GetCommunicator().WriteSettingInt("render", "width", c.width);
        app::GetCommunicator().WriteSettingString("render", "name", c.name);
        EXPECT_EQ(RenderToFile(f.doc), RenderResult::Failed);
        ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
        EXPECT_EQ(text::SjisToUtf8(f.ports.messageBox.shown[0].caption), "レンダリングに失敗しました");
        EXPECT_EQ(f.ports.messageBox.shown[0].icon, ui::MsgIcon::Error);
        EXPECT_FALSE(std::filesystem::exists(c.name));
    }
}

TEST_F(RenderFixture, ShiftAfterSmoothingAbandonsSilently) {
    app::GetCommunicator().WriteSettingInt("render", "smooth", 1);
    f.ports.keyboard.shiftDown = true;
    EXPECT_EQ(RenderToFile(f.doc), RenderResult::Abandoned);
    EXPECT_TRUE(f.ports.messageBox.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(f.root / "out.bmp"));
}

TEST_F(RenderFixture, SmoothingJoinsTheSkinOfTouchingParts) {
    // The left arm's quad ends where the body's starts: the body's first corner and the
    // arm's third lie on one point. Their normals meet halfway.
    Ref<rm::MeshBuilder> body = rm::RefCast<rm::MeshBuilder>(
        f.doc.FindPartByPath("BODY\\body.x")->GetModel()->GetVisuals().front());
    Ref<rm::MeshBuilder> arm = rm::RefCast<rm::MeshBuilder>(
        f.doc.FindPartByPath("BODY\\ARM_L\\arm.x")->GetModel()->GetVisuals().front());
    Ref<rm::MeshBuilder> head = rm::RefCast<rm::MeshBuilder>(
        f.doc.FindPartByPath("BODY\\HEAD\\head.x")->GetModel()->GetVisuals().front());
    arm->SetNormal(0, {1, 0, 0});
    SmoothJoints(0.01, f.doc);
    // The body's one normal also meets the right arm's afterwards; both moved off their own.
    EXPECT_LT(arm->Normals()[0].z, -0.1f);
    EXPECT_GT(body->Normals()[0].x, 0.1f);
    EXPECT_LT(body->Normals()[0].z, -0.1f);
    EXPECT_NEAR(rm::Modulus(body->Normals()[0]), 1.0f, 1e-5);
    EXPECT_EQ(head->Normals()[0], (rm::Vector{0, 0, -1}));  // touches nothing
    ASSERT_FALSE(f.ports.progress.dialogs.empty());
    EXPECT_EQ(text::SjisToUtf8(f.ports.progress.dialogs.back()->captions.back()), "断面ｽﾑｰｼﾞﾝｸﾞ (SHIFT:中止)");
    EXPECT_TRUE(f.ports.progress.dialogs.back()->closed);
}

}  // namespace
}  // namespace corvina::render
