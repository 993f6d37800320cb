#pragma once
// The options panel: the lens, the background picture and where it is used, the eye
// textures, and whether the hardware device may be used. Every choice goes to the settings
// at once through core's rules; the panel shows what they say and reads everything again
// when the scene changes (Refresh).
#include <QFileDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/panel_page.h"
#include "window_rules/options_panel_rules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace corvina::scene {
class CMainDoc;
}

namespace corvina::gui {

class CPictureButton;

// What a file dialog for a picture is asked: its filter in the window system's form
// (Shift-JIS), default extension (".JPG") and the current path (file-system bytes).
struct PictureFileRequest {
    std::string filter;
    std::string defaultExtension;
    std::string current;
};

// Qt's own file dialog for the request: the filters shown by their descriptions, matching
// names whatever their letter case, opened in the current file's folder with it selected.
std::unique_ptr<QFileDialog> MakePictureFileDialog(QWidget* parent, const PictureFileRequest& request);
// Runs that dialog: the chosen path, or nothing when cancelled.
std::optional<std::string> ChoosePictureFile(QWidget* parent, const PictureFileRequest& request);

class COptionsPanel final : public CPanelPage {
    Q_OBJECT
public:
    using FileChooser = std::function<std::optional<std::string>(QWidget* parent, const PictureFileRequest&)>;

    // hasHardware: whether a hardware 3D device exists (it never does here, so the box
    // shows disabled).
    COptionsPanel(scene::CMainDoc* doc, bool hasHardware, QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    // Everything read again from the settings.
    void Refresh();

    QComboBox* LensList() const { return m_lens; }
    QCheckBox* RenderBox() const { return m_render; }
    QCheckBox* EditBox() const { return m_edit; }
    QCheckBox* HardwareBox() const { return m_hardware; }
    QCheckBox* GroundShadowBox() const { return m_shadow; }
    CPictureButton* BackgroundPreview() const { return m_bgPreview; }
    CPictureButton* EyePreview(window_rules::Eye eye) const { return eye == window_rules::Eye::Left ? m_leftPreview : m_rightPreview; }
    QPushButton* BackgroundButton() const { return m_bgButton; }
    QPushButton* EyeButton(window_rules::Eye eye) const { return eye == window_rules::Eye::Left ? m_leftButton : m_rightButton; }

signals:
    // A choice that is part of the scene (lens, background, eyes) was made.
    void SceneSettingChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(const window_rules::OptionsView& view, bool withPictures);
    void ShowBackgroundControls();
    void ChooseBackground();
    void ChooseEye(window_rules::Eye eye);
    void Layout();

    scene::CMainDoc* m_doc;
    bool m_hasHardware;
    FileChooser m_choose;
    QLabel* m_lensTitle;
    QComboBox* m_lens;
    QCheckBox* m_shadow;
    QGroupBox* m_bgGroup;
    QCheckBox* m_render;
    QCheckBox* m_edit;
    CPictureButton* m_bgPreview;
    QPushButton* m_bgButton;
    QGroupBox* m_leftGroup;
    CPictureButton* m_leftPreview;
    QPushButton* m_leftButton;
    QGroupBox* m_rightGroup;
    CPictureButton* m_rightPreview;
    QPushButton* m_rightButton;
    QGroupBox* m_dxGroup;
    QCheckBox* m_hardware;
};

}  // namespace corvina::gui
