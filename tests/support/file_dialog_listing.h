#pragma once
// The names a Qt file dialog lists in a folder under its current filter, sorted, once its
// file system model has loaded the folder: what a user would see offered.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace corvina::testing {

inline QStringList ListedByDialog(QFileDialog& dialog, const QString& folder) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return {"no model"};
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(folder);
    const QModelIndex root = model->index(folder);
    if (model->rowCount(root) == 0) loaded.wait(5000);
    QTest::qWait(50);
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row) names << model->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

}  // namespace corvina::testing
