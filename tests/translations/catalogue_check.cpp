// Lists every entry of Qt Linguist catalogues that an English user would see wrong: no
// translation yet (unfinished or empty), an argument (%1) of the source text missing from
// the translation, or a mnemonic of the source ("(&F)") without one in the translation.
// Exits 1 when there is any.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

// One message of a catalogue as read so far; the reader replaces it at each message start tag, so
// nothing from an earlier message carries over.
struct Entry {
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// Returns 1 so each check's result adds one to the count of faults.
int Report(const QString& file, const Entry& e, const char* problem) {
    std::fprintf(stderr, "%s: [%s] \"%s\": %s\n", qPrintable(file), qPrintable(e.context), qPrintable(e.source), problem);
    return 1;
}

// Only the first problem found is reported, in this order, so an entry counts at most once.
int Check(const QString& file, const Entry& e) {
    if (e.unfinished) return Report(file, e, "no translation (unfinished)");
    if (e.translation.trimmed().isEmpty()) return Report(file, e, "empty translation");
    // One digit only: "%10" in the source is checked as "%1", which a translation holding "%10"
    // also contains.
    static const QRegularExpression argument(QStringLiteral("%(\\d)"));
    for (auto it = argument.globalMatch(e.source); it.hasNext();) {
        const QString arg = it.next().captured(0);
        if (!e.translation.contains(arg)) return Report(file, e, "the translation drops an argument");
    }
    // Only the presence of a mnemonic is compared, not its letter; "Save & Quit" has none, since a
    // space follows the ampersand.
    static const QRegularExpression mnemonic(QStringLiteral("&[^&\\s]"));
    if (e.source.contains(mnemonic) && !e.translation.contains(mnemonic)) return Report(file, e, "the translation has no mnemonic");
    return 0;
}

int CheckFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot be read\n", qPrintable(path));
        return 1;
    }
    QXmlStreamReader xml(&file);
    int faults = 0;
    int entries = 0;
    QString context;
    Entry entry;
    // The elements are read flat: a message is checked at its end tag with whatever its source and
    // translation children set.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                faults += Check(path, entry);
                ++entries;
            }
            continue;
        }
        if (xml.name() == QLatin1String("context")) {
            context.clear();
        } else if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Each message starts from the current context's name and empty texts.
            entry = Entry{context, {}, {}, false};
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Any other type, or none, counts as finished.
            entry.unfinished = type == QLatin1String("unfinished");
            entry.translation = xml.readElementText();
        }
    }
    // A parse error drops the faults counted so far and returns 1.
    if (xml.hasError()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(xml.errorString()));
        return 1;
    }
    std::printf("%s: %d entries, %d to fix\n", qPrintable(path), entries, faults);
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int faults = 0;
    // With no arguments nothing is checked and the exit code is 0.
    for (int i = 1; i < argc; ++i) faults += CheckFile(QString::fromLocal8Bit(argv[i]));
    return faults == 0 ? 0 : 1;
}
