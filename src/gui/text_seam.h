#pragma once
// Where Shift-JIS meets Qt. Core keeps Shift-JIS bytes in std::string; Qt shows QString.
// Every text crossing between the two goes through this pair and nowhere else.
#include <QString>
#include <string>
#include <string_view>

namespace corvina::gui {

// Shift-JIS bytes (settings, archive names, messages of core) to a QString for display.
QString FromSjis(std::string_view sjis);
// A QString from the user or from Qt back to Shift-JIS; characters without a code page 932
// counterpart become "?".
std::string ToSjis(const QString& text);

}  // namespace corvina::gui
