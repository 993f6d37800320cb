/*
 * Builds the options page and the picture chooser it opens. COptionsPanel creates its controls
 * once, places them in Layout from dialog units fitted to the host's width, and fills them in
 * Refresh from window_rules::RefreshOptions. Each user action calls one window_rules function and
 * most then emit SceneSettingChanged; the two background check boxes re-show only the background
 * controls, while Refresh also sets the pictures, lens, shadow and hardware. Picture buttons go
 * through m_choose, which starts as ChoosePictureFile, a Qt file dialog built from a request's
 * filter, default extension and current file; a chosen file is taken only if it loads.
 */
#include "gui/options_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "gui/dialog_units.h"
#include "gui/owner_drawn.h"
#include "gui/text_seam.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/picture_check.h"
#include "window_rules/file_filter.h"

namespace corvina::gui {

namespace {

constexpr int kWidth = 112, kHeight = 389;

// Paths cross between std::string and QString through QFile's file-name encoding.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& file) { return QFile::encodeName(file).toStdString(); }

// A picture the program cannot read is never taken, so the one before stays in use; the
// user is told which file was refused and why.
bool Loads(const std::string& path) { return scene::AcceptPicture(path); }

}  // namespace

std::unique_ptr<QFileDialog> MakePictureFileDialog(QWidget* parent, const PictureFileRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Qt's own dialog on every desktop; the details are our letter-case-free patterns, so
    // only the descriptions show.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    // Each parsed filter becomes one Qt name filter of the form "description (pattern pattern)",
    // its patterns first passed through CaseInsensitivePattern.
    for (const window_rules::FileFilter& filter : window_rules::ParseFileFilters(request.filter)) {
        QStringList patterns;
        for (const std::string& pattern : filter.patterns) patterns << FromSjis(window_rules::CaseInsensitivePattern(pattern));
        filters << FromCoreText(window_rules::FilterDescription(filter.description)) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    dialog->setNameFilters(filters);
    QString suffix = QString::fromStdString(request.defaultExtension);
    // QFileDialog wants the suffix without its dot, so ".ext" becomes "ext".
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog->setDefaultSuffix(suffix);
    // With no current file the dialog opens where Qt chooses; a current file whose folder is gone
    // still has its name preselected.
    if (!request.current.empty()) {
        const QFileInfo current(FromPath(request.current));
        if (current.absoluteDir().exists()) dialog->setDirectory(current.absolutePath());
        dialog->selectFile(current.fileName());
    }
    return dialog;
}

std::optional<std::string> ChoosePictureFile(QWidget* parent, const PictureFileRequest& request) {
    std::unique_ptr<QFileDialog> dialog = MakePictureFileDialog(parent, request);
    // Cancel, or an accept with no file, gives nothing; otherwise the first selected file comes
    // back as a path.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return ToPath(dialog->selectedFiles().front());
}

COptionsPanel::COptionsPanel(scene::CMainDoc* doc, bool hasHardware, QWidget* parent)
    : CPanelPage(kWidth, kHeight, parent), m_doc(doc), m_hasHardware(hasHardware), m_choose(ChoosePictureFile) {
    m_lensTitle = new QLabel(tr("レンズの種類"), this);
    m_lens = new QComboBox(this);
    m_lens->setObjectName(QStringLiteral("1040"));
    for (const scene::Lens& lens : scene::kLenses) m_lens->addItem(QString::fromLatin1(lens.text));
    // Parallel projection is the last entry, after all the scene's lenses, so its index equals the
    // number of lenses.
    m_lens->addItem(tr("平行投影"));  // window_rules::kOrthoLens
    m_shadow = new QCheckBox(tr("地面の影"), this);

    m_bgGroup = new QGroupBox(tr("背景画像"), this);
    m_render = new QCheckBox(tr("ﾚﾝﾀﾞﾘﾝｸﾞに使用"), this);
    m_render->setObjectName(QStringLiteral("1057"));
    m_edit = new QCheckBox(tr("編集時に使用"), this);
    m_edit->setObjectName(QStringLiteral("1018"));
    m_bgPreview = new CPictureButton(this);
    m_bgPreview->setObjectName(QStringLiteral("1049"));
    m_bgButton = new QPushButton(QStringLiteral("?"), this);
    m_bgButton->setObjectName(QStringLiteral("1042"));

    m_leftGroup = new QGroupBox(tr("左目テクスチャー"), this);
    m_leftPreview = new CPictureButton(this);
    m_leftPreview->setObjectName(QStringLiteral("1050"));
    m_leftButton = new QPushButton(tr("読み込み"), this);
    m_leftButton->setObjectName(QStringLiteral("1044"));
    m_rightGroup = new QGroupBox(tr("右目テクスチャー"), this);
    m_rightPreview = new CPictureButton(this);
    m_rightPreview->setObjectName(QStringLiteral("1051"));
    m_rightButton = new QPushButton(tr("読み込み"), this);
    m_rightButton->setObjectName(QStringLiteral("1046"));

    m_dxGroup = new QGroupBox(QStringLiteral("DirectX"), this);
    m_hardware = new QCheckBox(tr("ﾊｰﾄﾞｳｪｱｱｸｾﾗﾚｰﾀを使う"), this);
    m_hardware->setObjectName(QStringLiteral("1060"));

    // Groups first, so the controls drawn over them stay on top.
    for (QGroupBox* group : {m_bgGroup, m_leftGroup, m_rightGroup, m_dxGroup}) group->lower();

    // activated fires only for the user's choice, not for setCurrentIndex in Show, so a refresh
    // writes nothing back.
    connect(m_lens, &QComboBox::activated, this, [this](int index) {
        window_rules::ChooseLens(index);
        emit SceneSettingChanged();
    });
    // clicked, unlike toggled, is not emitted by setChecked, so Show's updates write nothing back;
    // afterwards only the background controls are shown again.
    connect(m_render, &QCheckBox::clicked, this, [this] {
        window_rules::ToggleBackgroundForRender();
        ShowBackgroundControls();
        emit SceneSettingChanged();
    });
    connect(m_edit, &QCheckBox::clicked, this, [this] {
        window_rules::ToggleBackgroundWhileEditing();
        ShowBackgroundControls();
        emit SceneSettingChanged();
    });
    connect(m_bgButton, &QPushButton::clicked, this, [this] { ChooseBackground(); });
    connect(m_leftButton, &QPushButton::clicked, this, [this] { ChooseEye(window_rules::Eye::Left); });
    connect(m_rightButton, &QPushButton::clicked, this, [this] { ChooseEye(window_rules::Eye::Right); });
    // The hardware choice changes no scene setting, so no SceneSettingChanged is emitted.
    connect(m_hardware, &QCheckBox::clicked, this, [this](bool checked) { window_rules::SetHardwareAllowed(checked); });
    connect(m_shadow, &QCheckBox::clicked, this, [this](bool checked) {
        window_rules::SetGroundShadow(checked);
        emit SceneSettingChanged();
    });

    Layout();
    Refresh();
}

void COptionsPanel::Refresh() { Show(window_rules::RefreshOptions(m_doc, m_hasHardware), true); }

void COptionsPanel::Show(const window_rules::OptionsView& view, bool withPictures) {
    // Without pictures only the two background boxes and the enablement of the preview and its
    // button change; lens, shadow, pictures and hardware stay as they are.
    m_render->setChecked(view.backgroundForRender);
    m_edit->setChecked(view.backgroundWhileEditing);
    m_bgPreview->setEnabled(view.backgroundEnabled);
    m_bgButton->setEnabled(view.backgroundEnabled);
    if (withPictures) {
        m_leftPreview->SetPath(view.eyeLeft);
        m_rightPreview->SetPath(view.eyeRight);
        m_bgPreview->SetPath(view.background);
        m_lens->setCurrentIndex(view.lens);
        m_shadow->setChecked(view.groundShadow);
        m_hardware->setEnabled(view.hardwareEnabled);
        m_hardware->setChecked(view.hardwareChecked);
    }
}

void COptionsPanel::ShowBackgroundControls() { Show(window_rules::UpdateBackgroundControls(), false); }

void COptionsPanel::ChooseBackground() {
    const PictureFileRequest request{window_rules::BackgroundFilter(), window_rules::kBackgroundDefaultExtension,
                                     scene::ReadSetting(services::kBackgroundPicture)};
    const std::optional<std::string> chosen = m_choose ? m_choose(this, request) : std::nullopt;
    // A cancelled dialog or a picture that does not load leaves the setting, the preview and the
    // document as they were.
    if (!chosen || !Loads(*chosen)) return;
    window_rules::SetBackgroundPicture(*chosen);
    m_bgPreview->SetPath(*chosen);
    emit SceneSettingChanged();
}

void COptionsPanel::ChooseEye(window_rules::Eye eye) {
    const PictureFileRequest request{window_rules::EyeFilter(), window_rules::kEyeDefaultExtension,
                                     scene::ReadSetting(window_rules::EyeSetting(eye))};
    const std::optional<std::string> chosen = m_choose ? m_choose(this, request) : std::nullopt;
    if (!chosen || !Loads(*chosen)) return;
    // The wait cursor lasts until the function returns, over setting the eye picture on the
    // document and its preview.
    ui::WaitCursor wait;
    window_rules::SetEyePicture(m_doc, eye, *chosen);
    EyePreview(eye)->SetPath(*chosen);
    emit SceneSettingChanged();
}

void COptionsPanel::resizeEvent(QResizeEvent* event) {
    CPanelPage::resizeEvent(event);
    Layout();
}

void COptionsPanel::Layout() {
    // Heights and the order from the top follow the dialog units; across, the page takes
    // the width its host gives it, and the previews keep their width where it fits.
    const DialogLayout du;
    const int margin = du.X(3);
    const int inset = du.X(6);
    // Both widths are clamped at zero for a page narrower than its margins; inner comes to the
    // width less two insets, 6 units each side.
    const int groupWidth = std::max(0, width() - 2 * margin);
    const int inner = std::max(0, groupWidth - 2 * (inset - margin));
    // x and wide arrive as pixels through du.X, while y and h go to du.Row as the unit numbers
    // written below.
    auto row = [&](QWidget* w, int y, int h, int x, int wide) {
        w->setGeometry(du.Row(x, wide, y, h));
    };
    auto group = [&](QGroupBox* g, int y, int h) { row(g, y, h, margin, groupWidth); };
    auto preview = [&](QWidget* w, int y, int wideUnits, int h) {
        // A preview keeps its own width in units, 92 for the background or 76 for an eye, unless
        // inner is narrower.
        row(w, y, h, inset, std::min(inner, du.X(wideUnits)));
    };

    row(m_lensTitle, 4, 10, inset, inner);
    row(m_lens, 15, 14, inset, inner);
    row(m_shadow, 32, 10, inset, inner);

    group(m_bgGroup, 46, 108);
    // The question-mark button takes the last 18 units of the row, and the two check boxes stop 2
    // units short of it.
    const int askWidth = du.X(18);
    row(m_render, 58, 10, inset, inner - askWidth - du.X(2));
    row(m_edit, 70, 10, inset, inner - askWidth - du.X(2));
    row(m_bgButton, 61, 16, inset + inner - askWidth, askWidth);
    preview(m_bgPreview, 84, 92, 64);

    // The groups stack without overlap: background 46 to 154, left eye 158 to 258, right eye 262
    // to 362 and DirectX 365 to 387, inside the page's 389.
    group(m_leftGroup, 158, 100);
    preview(m_leftPreview, 170, 76, 68);
    row(m_leftButton, 241, 13, inset, du.X(50));

    group(m_rightGroup, 262, 100);
    preview(m_rightPreview, 274, 76, 68);
    row(m_rightButton, 345, 13, inset, du.X(50));

    group(m_dxGroup, 365, 22);
    row(m_hardware, 375, 10, inset, inner);
}

}  // namespace corvina::gui
