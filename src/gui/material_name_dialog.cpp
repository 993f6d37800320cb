#include "gui/material_name_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "gui/dialog_units.h"
#include "gui/panel_page.h"
#include "gui/text_seam.h"
#include "window_rules/material_panel_rules.h"

namespace corvina::gui {

namespace {

// The field's limit counts the bytes of the name as it will be kept (Shift-JIS), not the
// characters on the screen: a text that would grow past it is refused, as the platform's
// edit field refuses the key.
class SjisByteLimit final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return window_rules::FitsPaletteName(ToSjis(input)) ? Acceptable : Invalid;
    }
};

}  // namespace

CMaterialNameDialog::CMaterialNameDialog(const std::string& name, QWidget* parent)
    : QDialog(parent),
      m_edit(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(tr("ｷｬﾝｾﾙ"), this)) {
    setWindowTitle(tr("質感の保存"));
    setFont(DialogFont());
    const DialogLayout du;
    setFixedSize(du.Size(186, 58));
    auto* prompt = new QLabel(tr("名称を入力してください"), this);
    du.Place(prompt, 7, 7, 172, 9);
    m_edit->setObjectName(QStringLiteral("1006"));
    m_edit->setValidator(new SjisByteLimit(m_edit));
    m_edit->setText(FromSjis(window_rules::CutToPaletteName(name)));
    m_edit->selectAll();
    du.Place(m_edit, 7, 19, 172, 13);
    du.Place(m_ok, 75, 37, 50, 14);
    du.Place(m_cancel, 129, 37, 50, 14);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edit->setFocus();
}

std::string CMaterialNameDialog::Name() const { return ToSjis(m_edit->text()); }

std::optional<std::string> CMaterialNameDialog::Ask(const std::string& name, QWidget* parent) {
    CMaterialNameDialog dialog(name, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Name();
}

}  // namespace corvina::gui
