#include "gui/text_seam.h"

#include "gui/core_texts.h"
#include "platform/text/sjis.h"

namespace corvina::gui {

QString FromSjis(std::string_view sjis) {
    const std::string utf8 = text::SjisToUtf8(sjis);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString FromCoreText(const text::CoreText& text) { return TranslateCoreText(text); }

std::string ToSjis(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return text::Utf8ToSjis(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace corvina::gui
