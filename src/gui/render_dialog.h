#pragma once
// The render dialog: output file, picture size, the drawing style with its own option, the
// ground shadow and the turnaround sheet, antialiasing, joint smoothing and the transparent
// background for PNG files. Every decision is the core rules'
// (window_rules::RenderDialogRules); this window shows their fields and hands them the user's edits.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/ui/ports.h"
#include "window_rules/render_dialog_rules.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvina::gui {

class CRenderDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CRenderDialog(const ui::RenderChoices& current, QWidget* parent = nullptr);

    // The user's values after the dialog was accepted.
    ui::RenderChoices Choices() const { return m_rules.Choices(); }

    QLineEdit* PathEdit() const { return m_path; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }
    QComboBox* PresetList() const { return m_preset; }
    QCheckBox* AntialiasBox() const { return m_antialias; }
    QCheckBox* SmoothBox() const { return m_smooth; }
    QCheckBox* TransparentBox() const { return m_transparent; }
    QComboBox* StyleList() const { return m_style; }
    QLabel* OptionLabel() const { return m_optionLabel; }
    QComboBox* OptionList() const { return m_option; }
    QCheckBox* GroundShadowBox() const { return m_groundShadow; }
    QComboBox* TurnaroundList() const { return m_turnaround; }
    QPushButton* FilesButton() const { return m_files; }
    QPushButton* RenderButton() const { return m_ok; }

    // The save dialog's answer, replaceable by tests: the chosen full path, or empty on cancel.
    std::function<QString(QWidget* parent, const QString& current)> m_askSavePath;

    // The dialog's size in dialog units.
    static constexpr int kWidthUnits = 232, kHeightUnits = 231;

public slots:
    void accept() override;

private:
    void TakeFromControls();
    // Enables the transparency box, or disables it with the reason in its tool tip.
    void ShowTransparency();
    // The option beside the style list: the style's own, or nothing.
    void ShowStyleOption();
    void ShowFields();
    void OnFiles();

    window_rules::RenderDialogRules m_rules;
    QLineEdit* m_path;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QComboBox* m_preset;
    QCheckBox* m_antialias;
    QCheckBox* m_smooth;
    QCheckBox* m_transparent;
    QComboBox* m_style;
    QLabel* m_optionLabel;
    QComboBox* m_option;
    QCheckBox* m_groundShadow;
    QComboBox* m_turnaround;
    QPushButton* m_files;
    QPushButton* m_ok;
};

// The save dialog of the render: Qt's own dialog, BMP (the default) and PNG, names matched
// whatever their case; the extension of the chosen filter is added to a name without one.
// It opens in the current path's folder with its name filled in.
std::unique_ptr<QFileDialog> MakeRenderSaveDialog(QWidget* parent, const QString& current);
QString AskRenderSavePath(QWidget* parent, const QString& current);

// The render-dialog port of core, shown over the main frame.
class QtRenderDialog final : public ui::IRenderDialogPort {
public:
    explicit QtRenderDialog(QWidget* owner) : m_owner(owner) {}
    std::optional<ui::RenderChoices> Ask(const ui::RenderChoices& current) override;
    // Called with each dialog just before it runs; a test drives it from here.
    std::function<void(CRenderDialog&)> onShow;

private:
    QPointer<QWidget> m_owner;
};

}  // namespace corvina::gui
