#pragma once
// A text core shows to the user, as it travels to the windows: which listed text it is
// (its UTF-8 source, the key of the catalogue) and what fills its directives, or a text of
// no list (a file name, the system's words) as its bytes. The window side translates a
// listed text and puts the arguments, themselves texts of either kind, into the
// translation; core, and a window with no translation, format it in Shift-JIS (Sjis()).
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::text {

class TextArgument;

class CoreText {
public:
    // The empty text.
    CoreText() = default;
    // A text of no list, Shift-JIS, shown as it is and never translated.
    explicit CoreText(std::string sjis) : m_bytes(std::move(sjis)) {}
    explicit CoreText(std::string_view sjis) : m_bytes(sjis) {}
    explicit CoreText(const char* sjis) : m_bytes(sjis) {}

    // The listed text of this UTF-8 source (a literal of a module's list), without arguments.
    static CoreText Listed(const char* utf8);
    // The same text with its directives ("%s", "%d", in order) filled by these.
    CoreText With(std::vector<CoreText> arguments) const;
    CoreText With(std::initializer_list<TextArgument> arguments) const;

    bool IsListed() const { return m_source != nullptr; }
    // The listed UTF-8 source; null for a text of no list.
    const char* Source() const { return m_source; }
    const std::vector<CoreText>& Arguments() const { return m_arguments; }

    // The text as core shows it, Shift-JIS. Without arguments: the listed text or the bytes
    // as they are. With them: each "%s" or "%d" takes the next argument's text, "%%" is "%",
    // and a directive left without an argument stays as written.
    std::string Sjis() const;

    // Same listed text (by its source) or same bytes, and the same arguments.
    friend bool operator==(const CoreText& a, const CoreText& b);

private:
    const char* m_source = nullptr;
    std::string m_bytes;
    std::vector<CoreText> m_arguments;
};

// One argument of a text: another text, of a list or not, or Shift-JIS bytes shown as they
// are (a file name, a number, the system's words).
class TextArgument {
public:
    TextArgument(CoreText text) : m_text(std::move(text)) {}
    TextArgument(std::string sjis) : m_text(std::move(sjis)) {}
    TextArgument(std::string_view sjis) : m_text(sjis) {}
    TextArgument(const char* sjis) : m_text(sjis) {}
    const CoreText& Text() const { return m_text; }

private:
    CoreText m_text;
};

// The Shift-JIS text, for test failures and logs.
std::ostream& operator<<(std::ostream& out, const CoreText& text);

}  // namespace corvina::text
