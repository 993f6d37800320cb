/*
 * Builds the render dialog's controls at fixed dialog-unit positions and wires them to
 * window_rules::RenderDialogRules, which holds the fields and makes every decision. Each user edit
 * makes the same round trip: TakeFromControls copies every control into the rules' fields, a rules
 * method reacts, and ShowFields writes all the fields back, so one edit can change other controls.
 * The accept slot closes the dialog only when the rules confirm. The Files button goes through a
 * replaceable save-path function built on MakeRenderSaveDialog. QtRenderDialog runs the dialog
 * modally and returns the rules' choices, or nothing on cancel.
 */
#include "gui/render_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "gui/artwork.h"
#include "gui/dialog_units.h"
#include "gui/text_seam.h"
#include "window_rules/frame_commands.h"

namespace corvina::gui {

namespace {

// The output path is a file name for the file system, which takes the locale's bytes: it is
// kept in the settings as those bytes, so the render writes where the user chose.
QString PathFromSetting(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
// This is the inverse of PathFromSetting, so a path that goes from the settings to the edit and
// back keeps the same bytes.
std::string PathToSetting(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The filterSelected handler compares the chosen filter with these exact strings, so they must
// stay identical to the ones given to setNameFilters.
const char* const kBmpFilter = "BITMAP (*.BMP)";
const char* const kPngFilter = "PNG (*.PNG)";

}  // namespace

std::unique_ptr<QFileDialog> MakeRenderSaveDialog(QWidget* parent, const QString& current) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog on every desktop, so the filter matches .bmp and .BMP alike.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters({QString::fromLatin1(kBmpFilter), QString::fromLatin1(kPngFilter)});
    // The dialog's other filter flags are kept and only case sensitivity is removed.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    // Only a current name recognised as PNG selects the PNG filter. Any other name, including an
    // empty one, selects BMP.
    const bool png = window_rules::IsPngName(PathToSetting(current));
    dialog->selectNameFilter(QString::fromLatin1(png ? kPngFilter : kBmpFilter));
    dialog->setDefaultSuffix(png ? QStringLiteral("PNG") : QStringLiteral("BMP"));
    QFileDialog* d = dialog.get();
    // The handler keeps the default suffix in step with the filter the user picks. Because the
    // dialog itself is the connection's context, the connection ends when the dialog is destroyed.
    QObject::connect(d, &QFileDialog::filterSelected, d, [d](const QString& filter) {
        d->setDefaultSuffix(filter == QString::fromLatin1(kPngFilter) ? QStringLiteral("PNG") : QStringLiteral("BMP"));
    });
    // With an empty current path, the dialog opens wherever Qt places it, with no name filled in.
    if (!current.isEmpty()) {
        const QFileInfo info(current);
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    return dialog;
}

QString AskRenderSavePath(QWidget* parent, const QString& current) {
    std::unique_ptr<QFileDialog> dialog = MakeRenderSaveDialog(parent, current);
    // An empty string means cancelled, both here and for OnFiles, which is the caller.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

// The widget pointers start as null and are all created in the body. m_askSavePath defaults to the
// real save dialog.
CRenderDialog::CRenderDialog(const ui::RenderChoices& current, QWidget* parent)
    : QDialog(parent),
      m_askSavePath(AskRenderSavePath),
      m_path(nullptr),
      m_width(nullptr),
      m_height(nullptr),
      m_preset(nullptr),
      m_antialias(nullptr),
      m_smooth(nullptr),
      m_transparent(nullptr),
      m_style(nullptr),
      m_optionLabel(nullptr),
      m_option(nullptr),
      m_groundShadow(nullptr),
      m_turnaround(nullptr),
      m_files(nullptr),
      m_ok(nullptr) {
    setWindowTitle(tr("レンダリング"));
    setFont(DialogFont());
    const DialogLayout du;
    setFixedSize(du.X(kWidthUnits), du.Y(kHeightUnits));

    // Group boxes first: the controls made after them lie above them.
    auto group = [&](const char* title, QRect r) { (new QGroupBox(tr(title), this))->setGeometry(r); };
    // Each group box frames the controls placed inside its rectangle further down.
    group(QT_TR_NOOP("レンダリング出力"), du.Rect(7, 4, 218, 34));
    group(QT_TR_NOOP("出力イメージサイズ"), du.Rect(7, 42, 218, 36));
    group(QT_TR_NOOP("描画スタイル"), du.Rect(7, 82, 218, 66));
    group(QT_TR_NOOP("オプション"), du.Rect(7, 152, 218, 48));

    m_files = new QPushButton(CommandIcon(services::kIdFileOpen), QStringLiteral("Files..."), this);
    m_files->setGeometry(du.Rect(14, 17, 50, 15));
    // With auto-default off, focus on Files, where the keyboard starts, does not take over Enter,
    // and Enter still presses the Render button.
    m_files->setAutoDefault(false);
    m_path = new QLineEdit(this);
    m_path->setGeometry(du.Rect(68, 17, 150, 15));

    auto label = [&](const char* text, QRect r) {
        auto* l = new QLabel(tr(text), this);
        l->setGeometry(r);
        return l;
    };
    // One validator serves both size edits. Its pattern accepts digits only, and it accepts an
    // empty text, which is left for the rules to judge.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    QLabel* widthLabel = label(QT_TR_NOOP("幅"), du.Rect(14, 57, 16, 10));
    m_width = new QLineEdit(this);
    m_width->setGeometry(du.Rect(32, 55, 40, 14));
    m_width->setValidator(digits);
    widthLabel->setBuddy(m_width);
    QLabel* heightLabel = label(QT_TR_NOOP("高さ"), du.Rect(80, 57, 22, 10));
    m_height = new QLineEdit(this);
    m_height->setGeometry(du.Rect(104, 55, 40, 14));
    m_height->setValidator(digits);
    heightLabel->setBuddy(m_height);
    m_preset = new QComboBox(this);
    m_preset->setGeometry(du.Rect(152, 55, 66, 14));
    // The preset texts are shown as they are, without translation.
    for (const window_rules::RenderSizePreset& p : window_rules::kRenderSizePresets) m_preset->addItem(QString::fromLatin1(p.text));
    // The row was drawn for the Japanese labels. A longer one (a translation) takes the room
    // it needs from the controls after it, and the size list at the row's end gives it up.
    auto makeRoom = [&](QLabel* label, std::initializer_list<QWidget*> after, QWidget* last) {
        // For example, a label whose text needs 40 pixels in a 32-pixel slot gives more = 8. The
        // label widens to 40, each control after it moves 8 to the right, and the last control
        // shrinks by 8. If the text already fits, nothing moves.
        const int more = label->sizeHint().width() - label->width();
        if (more <= 0) return;
        label->resize(label->width() + more, label->height());
        for (QWidget* w : after) w->move(w->x() + more, w->y());
        last->resize(last->width() - more, last->height());
    };
    // The width label runs first and moves the height label with the rest. The height label's own
    // check then starts from its new place. The size list gives up the room for both.
    makeRoom(widthLabel, {m_width, heightLabel, m_height, m_preset}, m_preset);
    makeRoom(heightLabel, {m_height, m_preset}, m_preset);

    // The styles in the order of their numbers in the settings.
    static const char* const kStyleNames[window_rules::kRenderStyleCount] = {
        QT_TR_NOOP("シェーディング"), QT_TR_NOOP("線画"),         QT_TR_NOOP("トゥーン"),
        QT_TR_NOOP("明暗"),           QT_TR_NOOP("パーツ色分け"), QT_TR_NOOP("奥行き"),
    };
    m_style = new QComboBox(this);
    m_style->setGeometry(du.Rect(14, 95, 90, 14));
    // The list index is the style number, since TakeFromControls and ShowFields use currentIndex
    // and f.style directly.
    for (const char* name : kStyleNames) m_style->addItem(tr(name));
    // The widest of the option labels decides the room the row gives them.
    m_optionLabel = new QLabel(this);
    m_optionLabel->setGeometry(du.Rect(110, 97, 50, 10));
    m_option = new QComboBox(this);
    m_option->setGeometry(du.Rect(162, 95, 56, 14));
    m_optionLabel->setBuddy(m_option);
    // The label holds each option text in turn, and makeRoom only ever widens it. After the loop
    // it fits the widest text. The text left behind is replaced by ShowStyleOption.
    for (const char* text : {QT_TR_NOOP("線の太さ"), QT_TR_NOOP("影の段数"), QT_TR_NOOP("明暗の数")}) {
        m_optionLabel->setText(tr(text));
        makeRoom(m_optionLabel, {m_option}, m_option);
    }
    QLabel* turnaroundLabel = label(QT_TR_NOOP("ターンアラウンド"), du.Rect(14, 115, 66, 10));
    m_turnaround = new QComboBox(this);
    m_turnaround->setGeometry(du.Rect(82, 113, 136, 14));
    turnaroundLabel->setBuddy(m_turnaround);
    // The array's length follows kTurnaroundViews, so an extra name fails to compile. The list
    // index is the turnaround field.
    static const char* const kTurnaroundNames[window_rules::kTurnaroundViews.size()] = {
        QT_TR_NOOP("なし"), QT_TR_NOOP("2面（前・後）"), QT_TR_NOOP("3面（前・横・後）"), QT_TR_NOOP("4面"),
        QT_TR_NOOP("8面"),
    };
    for (const char* name : kTurnaroundNames) m_turnaround->addItem(tr(name));
    makeRoom(turnaroundLabel, {m_turnaround}, m_turnaround);
    m_groundShadow = new QCheckBox(tr("地面の影"), this);
    m_groundShadow->setGeometry(du.Rect(14, 131, 100, 12));

    m_antialias = new QCheckBox(tr("アンチエイリアシング"), this);
    m_antialias->setGeometry(du.Rect(14, 164, 100, 12));
    m_smooth = new QCheckBox(tr("接続面スムージング"), this);
    m_smooth->setGeometry(du.Rect(118, 164, 100, 12));
    m_transparent = new QCheckBox(tr("背景を透過"), this);
    m_transparent->setGeometry(du.Rect(14, 180, 100, 12));

    m_ok = new QPushButton(tr("レンダリング"), this);
    m_ok->setGeometry(du.Rect(112, 208, 54, 16));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(tr("キャンセル"), this);
    cancel->setGeometry(du.Rect(171, 208, 54, 16));
    cancel->setAutoDefault(false);

    // The rules take the caller's values first, and then every control is filled from them before
    // any handler is connected.
    m_rules.Init(current);
    ShowFields();
    m_files->setFocus();  // the first control, where the keyboard starts

    // Only the user's own edits reach the rules: textEdited and activated are not emitted
    // for the texts and the selection the rules themselves put in.
    connect(m_width, &QLineEdit::textEdited, this, [this] {
        // Width, height, preset and style edits all follow this order: controls into fields, the
        // rules react, then fields back into controls.
        TakeFromControls();
        m_rules.WidthEdited();
        ShowFields();
    });
    connect(m_height, &QLineEdit::textEdited, this, [this] {
        TakeFromControls();
        m_rules.HeightEdited();
        ShowFields();
    });
    connect(m_preset, &QComboBox::activated, this, [this] {
        TakeFromControls();
        m_rules.PresetChosen();
        ShowFields();
    });
    connect(m_style, &QComboBox::activated, this, [this] {
        TakeFromControls();
        m_rules.StyleChosen();
        ShowFields();
    });
    connect(m_path, &QLineEdit::textEdited, this, [this] {
        // No rules method reacts to a path edit. Only the transparency box is refreshed, because
        // whether the name is PNG decides whether it can be ticked.
        TakeFromControls();
        ShowTransparency();
    });
    connect(m_files, &QPushButton::clicked, this, [this] { OnFiles(); });
    // Render goes through the overridden accept, which may keep the dialog open. Cancel closes it
    // directly.
    connect(m_ok, &QPushButton::clicked, this, &CRenderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CRenderDialog::TakeFromControls() {
    window_rules::RenderDialogFields& f = m_rules.Fields();
    f.smooth = m_smooth->isChecked();
    f.preset = m_preset->currentIndex();
    f.path = PathToSetting(m_path->text());
    f.width = m_width->text().toStdString();
    f.height = m_height->text().toStdString();
    f.antialias = m_antialias->isChecked();
    f.transparent = m_transparent->isChecked();
    f.style = m_style->currentIndex();
    // -1 stands for "no option" whenever the current style shows none. The hidden list's stale
    // index is never read.
    f.option = m_rules.ShownOption() == window_rules::StyleOption::None ? -1 : m_option->currentIndex();
    f.groundShadow = m_groundShadow->isChecked();
    f.turnaround = m_turnaround->currentIndex();
}

void CRenderDialog::ShowFields() {
    const window_rules::RenderDialogFields& f = m_rules.Fields();
    // A text set only when it differs, so the caret stays where the user is typing.
    auto setText = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) edit->setText(text);
    };
    m_smooth->setChecked(f.smooth);
    // The combo boxes take the field values as list indices, in the same order in which they were
    // filled.
    m_preset->setCurrentIndex(f.preset);
    setText(m_path, PathFromSetting(f.path));
    setText(m_width, QString::fromStdString(f.width));
    setText(m_height, QString::fromStdString(f.height));
    m_antialias->setChecked(f.antialias);
    m_transparent->setChecked(f.transparent);
    m_style->setCurrentIndex(f.style);
    // This comes after the style is set, because it rebuilds the option list for the style now
    // shown.
    ShowStyleOption();
    m_groundShadow->setChecked(f.groundShadow);
    m_turnaround->setCurrentIndex(f.turnaround);
    // Transparency is shown last, from the fields as they now stand.
    ShowTransparency();
}

void CRenderDialog::ShowStyleOption() {
    const window_rules::StyleOption option = m_rules.ShownOption();
    const bool shown = option != window_rules::StyleOption::None;
    m_optionLabel->setVisible(shown);
    m_option->setVisible(shown);
    // A hidden option keeps its old items, which TakeFromControls ignores.
    if (!shown) return;
    switch (option) {
    case window_rules::StyleOption::LineWidth: m_optionLabel->setText(tr("線の太さ")); break;
    case window_rules::StyleOption::Bands: m_optionLabel->setText(tr("影の段数")); break;
    case window_rules::StyleOption::Values: m_optionLabel->setText(tr("明暗の数")); break;
    case window_rules::StyleOption::None: break;
    }
    // Refilling changes the selection through code only, which emits no activated signal, so no
    // round trip starts.
    m_option->clear();
    for (int value : window_rules::OptionValues(option)) m_option->addItem(QString::number(value));
    // The field's option is an index into the list just built, not the option's value.
    m_option->setCurrentIndex(m_rules.Fields().option);
}

void CRenderDialog::ShowTransparency() {
    // A box that cannot be ticked says why where the user looks: on the box itself.
    switch (m_rules.TransparencyState()) {
    // Each state sets both the enabled state and the tool tip, so no earlier reason is left
    // behind.
    case window_rules::RenderDialogRules::Transparency::Possible:
        m_transparent->setEnabled(true);
        m_transparent->setToolTip(tr("フィギュアのない部分を透明にしたPNGファイルを書き出します。"));
        break;
    case window_rules::RenderDialogRules::Transparency::NotPng:
        m_transparent->setEnabled(false);
        m_transparent->setToolTip(tr("透過できるのはPNGファイル（.png）だけです。"));
        break;
    case window_rules::RenderDialogRules::Transparency::BackgroundPicture:
        m_transparent->setEnabled(false);
        m_transparent->setToolTip(
            tr("レンダリングに背景画像を使う設定になっているため、透過できません。\n"
              "オプションの「ﾚﾝﾀﾞﾘﾝｸﾞに使用」を外すと透過できます。"));
        break;
    }
}

void CRenderDialog::OnFiles() {
    // The edit's current text, not the stored bytes, is where the save dialog opens.
    const QString chosen = m_askSavePath(this, m_path->text());
    if (chosen.isEmpty()) return;
    // The other controls are read before the chosen file is applied, so edits not yet taken are
    // not lost when ShowFields rewrites everything.
    TakeFromControls();
    m_rules.FileChosen(PathToSetting(chosen));
    ShowFields();
}

void CRenderDialog::accept() {
    TakeFromControls();
    // When the rules refuse, the dialog stays open and shows the fields as Confirm left them.
    if (m_rules.Confirm()) {
        QDialog::accept();
        return;
    }
    ShowFields();
}

std::optional<ui::RenderChoices> QtRenderDialog::Ask(const ui::RenderChoices& current) {
    // The parent is chosen the same way as for message boxes: the owner only while it is visible,
    // otherwise the active window.
    QWidget* parent = m_owner && m_owner->isVisible() ? m_owner.data() : QApplication::activeWindow();
    CRenderDialog dialog(current, parent);
    if (onShow) onShow(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The dialog lives on the stack, so its choices are read here, after exec and before it is
    // destroyed.
    return dialog.Choices();
}

}  // namespace corvina::gui
