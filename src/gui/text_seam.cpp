/*
 * Converts text between core's Shift-JIS strings and QString by way of UTF-8; content names are
 * first looked up in the English catalogue.
 */
#include "gui/text_seam.h"

#include "gui/core_texts.h"
#include "platform/text/sjis.h"
#include "scene/content_names.h"

namespace corvina::gui {

QString FromSjis(std::string_view sjis) {
    const std::string utf8 = text::SjisToUtf8(sjis);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString FromCoreText(const text::CoreText& text) { return TranslateCoreText(text); }

QString FromContentName(std::string_view sjis) {
    // When English() gives no string, the archive's own name is converted instead.
    if (const std::optional<std::string> english = scene::GetContentNames().English(sjis))
        return QString::fromUtf8(english->data(), qsizetype(english->size()));
    return FromSjis(sjis);
}

std::string ToSjis(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The QByteArray outlives the call, so the view over its bytes stays valid.
    return text::Utf8ToSjis(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace corvina::gui
