#include "snapview_app.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>
#include <cstdio>

#include "main_frame.h"
#include "platform/ui/catalogue_check.h"
#include "snapview_view.h"

namespace snapview {

namespace {

QString FullPath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString AskOpenPath(QWidget* parent) {
    std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(parent);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

void ReportCannotOpen(QWidget* parent, const QString& path, PictureStatus why) {
    const QString text = why == PictureStatus::NotRegularFile
                             ? QCoreApplication::translate("Snapview", "%1\n通常のファイルではないため、開くことができません。")
                             : QCoreApplication::translate("Snapview", "%1\nこのファイルを開くことができません。");
    QMessageBox::warning(parent, QStringLiteral("Snapview"), text.arg(QDir::toNativeSeparators(path)));
}

}  // namespace

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // A desktop's own dialog would add the file to its list of recent documents.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters({QCoreApplication::translate("Snapview", "Snapview ﾌｧｲﾙ (*.bmp)"),
                            QCoreApplication::translate("Snapview", "PNG ﾌｧｲﾙ (*.png)")});
    // Names match their pattern whatever their case, as on the file systems the filter
    // comes from: only the filter's case flag is dropped.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setDefaultSuffix(QStringLiteral("bmp"));
    return dialog;
}

void KeepQtSettingsUnwritten() {
    // /dev/null is no folder and none can be made there: reads find nothing, writes fail
    // quietly, whoever runs the program.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

bool InstallCatalogue(QTranslator& translator, corvina::ui::InterfaceLanguage language, const QStringList& folders,
                      QString* problem) {
    if (language == corvina::ui::InterfaceLanguage::Japanese) return true;
    // Ours is under a kilobyte; a catalogue of megabytes is no catalogue of ours.
    constexpr qint64 kMaxSize = 16 << 20;
    for (const QString& folder : folders) {
        QFile file(QDir(folder).filePath(QStringLiteral("snapview_en.qm")));
        if (!file.exists()) continue;
        auto fail = [&](const QString& why) {
            if (problem) *problem = QStringLiteral("the English catalogue %1 %2").arg(file.fileName(), why);
            return false;
        };
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot be read"));
        if (file.size() > kMaxSize) return fail(QStringLiteral("is damaged (too large)"));
        const QByteArray bytes = file.readAll();
        const std::string fault = corvina::ui::CatalogueFault(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                              static_cast<size_t>(bytes.size()));
        if (!fault.empty()) return fail(QStringLiteral("is damaged (%1)").arg(QString::fromStdString(fault)));
        // Qt reads from the bytes as they are, without a copy: the translator holds them.
        translator.setProperty("snapviewCatalogueBytes", bytes);
        // Qt refuses a catalogue with no entries (it loads nothing, harmlessly); found all the same.
        (void)translator.load(reinterpret_cast<const uchar*>(bytes.constData()), static_cast<int>(bytes.size()));
        QCoreApplication::installTranslator(&translator);
        return true;
    }
    if (problem) *problem = QStringLiteral("the English catalogue was not found");
    return false;
}

corvina::ui::InterfaceLanguage InstallInterfaceLanguage(QTranslator& translator, corvina::ui::InterfaceLanguage language,
                                                        const QStringList& folders) {
    QString problem;
    if (InstallCatalogue(translator, language, folders, &problem)) return language;
    std::fprintf(stderr, "snapview: %s; the window stays in Japanese\n", problem.toLocal8Bit().constData());
    return corvina::ui::InterfaceLanguage::Japanese;
}

CSnapviewApp::CSnapviewApp()
    : m_askOpenPath(AskOpenPath), m_reportCannotOpen(ReportCannotOpen), m_pFrame(std::make_unique<CMainFrame>(*this, &m_doc)) {}

CSnapviewApp::~CSnapviewApp() = default;

bool CSnapviewApp::InitInstance(const QStringList& arguments) {
    if (!arguments.isEmpty()) {
        if (!OpenDocumentFile(arguments.constFirst())) return false;
    } else {
        OnFileNew();
    }
    m_pFrame->show();
    return true;
}

bool CSnapviewApp::OpenDocumentFile(const QString& path) {
    const QString full = FullPath(path);
    if (m_doc.HasPicture() && m_doc.GetPathName() == full) {
        m_pFrame->Activate();
        return true;
    }
    const PictureStatus status = m_doc.OnOpenDocument(full);
    switch (status) {
    case PictureStatus::CannotOpen:
    case PictureStatus::NotRegularFile:
        m_reportCannotOpen(m_pFrame->isVisible() ? m_pFrame.get() : nullptr, full, status);
        return false;
    case PictureStatus::NotPicture:
        return false;  // quietly; the picture, caption and scroll range stay as they were
    case PictureStatus::Loaded:
        break;
    }
    m_doc.SetPathName(full);
    m_pFrame->View()->OnInitialUpdate();
    if (m_pFrame->isVisible()) m_pFrame->Activate();
    return true;
}

void CSnapviewApp::OnFileNew() {
    m_doc.OnNewDocument();
    m_pFrame->View()->OnInitialUpdate();
}

void CSnapviewApp::OnFileOpen() {
    const QString path = m_askOpenPath(m_pFrame.get());
    if (!path.isEmpty()) OpenDocumentFile(path);
}

}  // namespace snapview
