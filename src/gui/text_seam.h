#pragma once
// Where Shift-JIS meets Qt. Core keeps Shift-JIS bytes in std::string; Qt shows QString.
// Every text crossing between the two goes through this pair and nowhere else.
#include <QString>
#include <string>
#include <string_view>

#include "platform/text/core_text.h"

namespace corvina::gui {

// Shift-JIS bytes (settings, archive names, messages of core) to a QString for display.
QString FromSjis(std::string_view sjis);
// A text core shows to the user (a message, its caption, a progress text, a menu item or
// label core chose) for display, in the interface language: see core_texts.h. The user's
// files' names go through FromSjis: they are never translated.
QString FromCoreText(const text::CoreText& text);
// A name the content gives (a parts tree label, a collection entry, a material's name): its
// English where the content ships a catalogue and the interface is English (the catalogue is
// loaded only then), else as the archive has it.
QString FromContentName(std::string_view sjis);
// A QString from the user or from Qt back to Shift-JIS; characters without a code page 932
// counterpart become "?".
std::string ToSjis(const QString& text);

}  // namespace corvina::gui
