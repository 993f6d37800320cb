// The material panel over the demo character, driven by real widget events: a part's
// materials for the selected item, the colour dialog behind a swatch, the slider taking a
// change only when the mouse lets go, the palette with its name dialog, and a page that
// Enter and Escape leave alone.
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "gui/material_name_dialog.h"
#include "gui/material_panel.h"
#include "gui/owner_drawn.h"
#include "gui/text_seam.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "support/demo_scene.h"

namespace corvina::gui {
namespace {

using window_rules::MaterialSwatch;

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

// Names in the scene are Shift_JIS, so UTF-8 literals are converted before comparing.
std::string Sjis(const char* utf8) { return text::Utf8ToSjis(utf8); }

// Runs `act` on the next modal dialog of type T once it is up (the caller then opens it).
template <typename T>
void WhenModal(std::function<void(T&)> act) {
    // The function is held in a shared pointer the lambda captures, so each timer can rearm the
    // same function. The dialog opens only after this returns, by the caller's click, and its
    // modal event loop runs the timers.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(*dialog);
            // Assigning nullptr drops the stored lambda and with it the pointer to itself, so the
            // function is not kept alive after the dialog is handled.
            poll->operator=(nullptr);
            return;
        }
        // Not up yet: try again after 10 ms.
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Typed text: Latin letters as keys, the rest committed by an input method, one character
// at a time, as Japanese reaches a field.
void Type(QWidget* field, const QString& text) {
    for (QChar ch : text) {
        // ASCII characters go as key clicks, through the field's own key handling.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(field, char(ch.unicode()));
            continue;
        }
        // Anything else arrives as a committed input-method string, one character per event, so a
        // length limit is applied after each character.
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QCoreApplication::sendEvent(field, &commit);
    }
}

// Fixture: each test starts with the demo character loaded and the material panel shown. panel is
// declared last, so it is destroyed before the document.
class MaterialPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        services::CCommunicator& c = services.emplace(kBase).Comm();
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
        doc.GetOutline().Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile("STD\\std.OBJ", Sjis("標準体型"));
        ASSERT_TRUE(ports.messageBox.shown.empty());
        panel = std::make_unique<CMaterialPanel>(doc);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override {
        // The panel goes before EndDemoScene, so it never outlives the scene it reads.
        panel.reset();
        corvina::testing::EndDemoScene(services, doc);
    }
    // The first part item whose materials include `generalName`.
    scene::OutlineId PartWith(const char* generalName) {
        // Only direct children of the character item are searched; with no match a non-fatal
        // failure is added and 0 is returned, the id that ends this loop.
        for (scene::OutlineId i = doc.GetOutline().FirstChild(doc.GetOutline().CharacterItem()); i; i = doc.GetOutline().NextSibling(i))
            if (scene::CPartObject* part = doc.FindPartForItem(i))
                for (const auto& o : part->m_colorObjects)
                    if (o->generalName == Sjis(generalName)) return i;
        ADD_FAILURE() << "no part with " << generalName;
        return 0;
    }
    // Refreshes the panel for the item directly, without selecting it in the outline.
    void SelectPart(scene::OutlineId item) { panel->Refresh(item); }
    // Every colour object of the scene with that general name.
    std::vector<scene::ColorObject*> Objects(const char* generalName) {
        // Walks every part of the scene, not only the selected one, so a change made by general
        // name can be checked on all of them.
        std::vector<scene::ColorObject*> out;
        for (scene::CPartObject* p : doc.m_allParts)
            for (const auto& o : p->m_colorObjects)
                if (o->generalName == Sjis(generalName)) out.push_back(o.get());
        return out;
    }
    void SelectLine(const char* generalName) {
        // Exactly one tree line must carry the name; the click goes to the viewport at the line's
        // centre.
        const QList<QTreeWidgetItem*> found =
            panel->Materials()->findItems(QString::fromUtf8(generalName), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << generalName;
        const QRect r = panel->Materials()->visualItemRect(found.front());
        QTest::mouseClick(panel->Materials()->viewport(), Qt::LeftButton, {}, r.center());
    }
    QPoint SliderHandle() {
        // The thumb's rectangle comes from the slider's own style with its current range and
        // position, so presses land on the thumb whatever the style.
        QSlider* s = panel->Strength();
        QStyleOptionSlider option;
        option.initFrom(s);
        option.orientation = s->orientation();
        option.minimum = s->minimum();
        option.maximum = s->maximum();
        option.sliderPosition = s->sliderPosition();
        option.sliderValue = s->value();
        return s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s).center();
    }
    // Clicks "保存" and answers the name dialog with `name` (nothing: cancel); returns
    // the name the dialog offered.
    QString SaveToPalette(std::optional<QString> name) {
        QString offered;
        // The handler is armed before the click, because the click blocks in the dialog's modal
        // loop until it closes.
        WhenModal<CMaterialNameDialog>([&](CMaterialNameDialog& d) {
            offered = d.NameField()->text();
            if (!name) {
                QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
                return;
            }
            // Selecting all first makes the typed name replace the offered one.
            d.NameField()->selectAll();
            Type(d.NameField(), *name);
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(panel->SaveButton(), Qt::LeftButton);
        return offered;
    }
    std::vector<QString> PaletteLines() {
        std::vector<QString> out;
        for (int i = 0; i < panel->PaletteList()->count(); ++i) out.push_back(panel->PaletteList()->item(i)->text());
        return out;
    }

    std::optional<corvina::testing::DemoServices> services;
    ui::MemoryPorts ports;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    std::unique_ptr<CMaterialPanel> panel;
};

TEST_F(MaterialPanelTest, APartsMaterialsShowAndAGroupDisablesThePage) {
    EXPECT_FALSE(panel->Materials()->isEnabled());  // nothing selected yet
    SelectPart(PartWith("肌"));
    ASSERT_GT(panel->Materials()->topLevelItemCount(), 0);
    EXPECT_TRUE(panel->Materials()->isEnabled());
    EXPECT_EQ(panel->Materials()->currentItem(), panel->Materials()->topLevelItem(0));
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) EXPECT_TRUE(w->isEnabled());
    const window_rules::MaterialPanelView& view = panel->Rules().View();
    EXPECT_EQ(panel->Swatch(MaterialSwatch::Object)->Color(), view.objectColor);
    EXPECT_EQ(panel->Strength()->value(), view.strength);

    // The character item has no materials of its own: the tree empties and every control is
    // disabled.
    SelectPart(doc.GetOutline().CharacterItem());
    EXPECT_EQ(panel->Materials()->topLevelItemCount(), 0);
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) EXPECT_FALSE(w->isEnabled());
}

TEST_F(MaterialPanelTest, TheColourDialogColoursEverySkinPart) {
    SelectPart(PartWith("肌"));
    SelectLine("肌");
    QSignalSpy changed(panel.get(), &CMaterialPanel::MaterialChanged);
    CColorButton* swatch = panel->Swatch(MaterialSwatch::Object);
    const uint32_t before = swatch->Color();

    // Rejected after changing its colour: the swatch keeps its colour and no MaterialChanged is
    // emitted.
    WhenModal<QColorDialog>([&](QColorDialog& d) {
        EXPECT_EQ(ToWindowsColor(d.currentColor()), before);
        d.setCurrentColor(QColor(200, 120, 90));
        d.reject();
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(swatch->Color(), before);
    EXPECT_EQ(changed.count(), 0);

    WhenModal<QColorDialog>([](QColorDialog& d) {
        d.setCurrentColor(QColor(200, 120, 90));
        d.accept();
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
    // QColor(200, 120, 90) gives 0x5A78C8 on the swatch, red in the low byte, and 0xFFC8785A on
    // the objects, top byte FF and red high; more than three parts share the skin and every one
    // changes.
    EXPECT_EQ(swatch->Color(), 0x5A78C8u);
    EXPECT_EQ(changed.count(), 1);
    const std::vector<scene::ColorObject*> skin = Objects("肌");
    ASSERT_GT(skin.size(), 3u);
    for (const scene::ColorObject* o : skin) EXPECT_EQ(o->objectColor, 0xFFC8785Au) << o->owner->m_strPath;
}

TEST_F(MaterialPanelTest, TheSliderTakesTheStrengthOnlyWhenTheMouseLetsGo) {
    SelectPart(PartWith("肌"));
    SelectLine("肌");
    QSlider* slider = panel->Strength();
    // The skin's strength as its model gives it.
    const int start = static_cast<int>(Objects("肌").front()->power);
    ASSERT_EQ(slider->value(), start);
    QSignalSpy changed(panel.get(), &CMaterialPanel::MaterialChanged);
    // A click released where the thumb already stood changes nothing.
    QTest::mouseClick(slider, Qt::LeftButton, {}, SliderHandle());  // let go where it stood
    EXPECT_EQ(changed.count(), 0);

    slider->setFocus();
    // Right adds one step and PageUp a page, 1 + 10 = 11; keys move the slider, but nothing is
    // emitted and the stored strength stays at start.
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(slider->value(), start + 11);
    EXPECT_EQ(changed.count(), 0);
    for (const scene::ColorObject* o : Objects("肌")) EXPECT_EQ(o->power, float(start));

    // A drag of the thumb to the left: taken at the release.
    const QPoint handle = SliderHandle();
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QTest::mouseMove(slider, handle - QPoint(30, 0));
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle - QPoint(30, 0));
    const int dragged = slider->value();
    EXPECT_LT(dragged, start + 11);
    EXPECT_EQ(changed.count(), 1);
    for (const scene::ColorObject* o : Objects("肌")) EXPECT_EQ(o->power, float(dragged));

    // A click on the groove right of the thumb pages once; the release takes it.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    // A page is 10, so the value is dragged + 10, taken at the click's release as the second
    // change.
    EXPECT_EQ(slider->value(), dragged + 10);
    EXPECT_EQ(changed.count(), 2);
    for (const scene::ColorObject* o : Objects("肌")) EXPECT_EQ(o->power, float(dragged + 10));
}

TEST_F(MaterialPanelTest, ThePaletteSavesNamesLoadsAndDeletes) {
    SelectPart(PartWith("肌"));
    SelectLine("肌");
    // The colour the first palette entry will be saved with and later restore.
    const uint32_t skinColour = panel->Swatch(MaterialSwatch::Object)->Color();

    // Nothing selected in the list: load and delete do nothing.
    QSignalSpy changed(panel.get(), &CMaterialPanel::MaterialChanged);
    QTest::mouseClick(panel->LoadButton(), Qt::LeftButton);
    QTest::mouseClick(panel->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);

    // Offered names number up from #00; a cancel still uses its number, so the third save is
    // offered #02, and the list holds only the two named entries.
    EXPECT_EQ(SaveToPalette(QString::fromUtf8("肌いろ")), QStringLiteral("USER COLOR #00"));
    EXPECT_EQ(SaveToPalette(std::nullopt), QStringLiteral("USER COLOR #01"));  // cancelled, number used up
    EXPECT_EQ(SaveToPalette(QStringLiteral("second")), QStringLiteral("USER COLOR #02"));
    EXPECT_EQ(PaletteLines(), (std::vector<QString>{QString::fromUtf8("肌いろ"), QStringLiteral("second")}));

    // Colour the skin blue, then load the saved entry back.
    WhenModal<QColorDialog>([](QColorDialog& d) {
        d.setCurrentColor(Qt::blue);
        d.accept();
    });
    QTest::mouseClick(panel->Swatch(MaterialSwatch::Object), Qt::LeftButton);
    // Blue reads 0xFF0000 in the swatch's order.
    ASSERT_EQ(panel->Swatch(MaterialSwatch::Object)->Color(), 0xFF0000u);
    QListWidget* list = panel->PaletteList();
    // Selects the first entry, "肌いろ", saved with the skin colour.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(panel->LoadButton(), Qt::LeftButton);
    EXPECT_EQ(panel->Swatch(MaterialSwatch::Object)->Color(), skinColour);
    // The objects hold the colour with red and blue swapped against the swatch; the top byte is
    // masked off.
    for (const scene::ColorObject* o : Objects("肌"))
        EXPECT_EQ(o->objectColor & 0xFFFFFF, scene::SwapRedBlue(skinColour)) << o->owner->m_strPath;

    // Delete removes the selected first entry.
    QTest::mouseClick(panel->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(PaletteLines(), (std::vector<QString>{QStringLiteral("second")}));
}

TEST_F(MaterialPanelTest, TheNameDialogKeepsEightyShiftJisBytes) {
    CMaterialNameDialog dialog("USER COLOR #00");
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("質感の保存"));
    std::vector<QString> labels;
    for (QLabel* l : dialog.findChildren<QLabel*>()) labels.push_back(l->text());
    EXPECT_EQ(labels, (std::vector<QString>{QString::fromUtf8("名称を入力してください")}));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelButton()->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_EQ(dialog.NameField()->text(), QStringLiteral("USER COLOR #00"));

    struct Case {
        QString typed;
        size_t bytes;
    };
    // At most 80 Shift_JIS bytes stay: 85 'a' keep 80; 45 of 質 keep 40, 80 bytes; 79 'a' then 質
    // would be 81, so 質 is dropped; five half-width kana take 5 bytes and 75 'b' the rest.
    const Case cases[] = {
        {QString(85, QChar('a')), 80},
        {QString(45, QChar(0x8CEA)), 80},                     // 質: two bytes each
        {QString(79, QChar('a')) + QString(QChar(0x8CEA)), 79},  // no room for a second byte
        {QString::fromUtf8("ﾊｲﾗｲﾄ") + QString(80, QChar('b')), 80},  // half-width kana: one each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialog.NameField()->clear();
        Type(dialog.NameField(), c.typed);
        EXPECT_EQ(dialog.Name().size(), c.bytes);
        // What stays is a prefix of the typed text: characters past the limit are dropped, not
        // earlier ones.
        EXPECT_TRUE(c.typed.startsWith(dialog.NameField()->text()));
    }
}

TEST_F(MaterialPanelTest, EnterAndEscapeLeaveThePageAlone) {
    QDialog host;
    // Inside a QDialog, Escape and Return would close it by reject or accept; the panel must keep
    // those keys from reaching the host.
    panel->setParent(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    SelectPart(PartWith("肌"));
    for (QWidget* target : {static_cast<QWidget*>(panel->Materials()), static_cast<QWidget*>(panel->PaletteList())}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_TRUE(host.isVisible());
        // A result of 0 with the host still visible means neither accept nor reject ran.
        EXPECT_EQ(host.result(), 0);
    }
    // The host lives on the stack and deletes its children when destroyed; taking the panel back
    // leaves it to the unique_ptr.
    panel->setParent(nullptr);
}

}  // namespace
}  // namespace corvina::gui
