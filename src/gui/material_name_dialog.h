#pragma once
// The small modal dialog that names a palette entry: a prompt, one name field holding at
// most 80 Shift-JIS bytes (a double-byte character counts two), OK and cancel.
#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace corvina::gui {

class CMaterialNameDialog final : public QDialog {
    Q_OBJECT
public:
    // name: the Shift-JIS text the field starts with.
    explicit CMaterialNameDialog(const std::string& name, QWidget* parent = nullptr);

    QLineEdit* NameField() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // The field's text as Shift-JIS.
    std::string Name() const;

    // Shows the dialog modally: the entered name on OK, nothing on cancel.
    static std::optional<std::string> Ask(const std::string& name, QWidget* parent);

private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace corvina::gui
