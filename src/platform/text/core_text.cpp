/*
 * CoreText holds either a pointer to a listed UTF-8 source or Shift-JIS bytes, plus argument
 * texts. With copies a text and attaches arguments. Sjis resolves a listed source through
 * ListedSjis and fills in the arguments, each converted by its own Sjis.
 */
#include "platform/text/core_text.h"

#include <cstring>
#include <ostream>

#include "platform/text/listed_text.h"

namespace corvina::text {

CoreText CoreText::Listed(const char* utf8) {
    CoreText t;
    t.m_source = utf8;
    return t;
}

CoreText CoreText::With(std::vector<CoreText> arguments) const {
    CoreText t = *this;
    t.m_arguments = std::move(arguments);
    return t;
}

CoreText CoreText::With(std::initializer_list<TextArgument> arguments) const {
    std::vector<CoreText> texts;
    texts.reserve(arguments.size());
    for (const TextArgument& argument : arguments) texts.push_back(argument.Text());
    return With(std::move(texts));
}

std::string CoreText::Sjis() const {
    // Holding a reference works here because ListedSjis keeps its result for the rest of the
    // program, and m_bytes lives as long as this object.
    const std::string& format = m_source ? ListedSjis(m_source) : m_bytes;
    if (m_arguments.empty()) return format;
    std::string out;
    auto next = m_arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' that is the last byte has no directive and is copied as written. For example, "%s:
        // %d%%" with arguments A and B gives "A: B%".
        if (format[i] == '%' && i + 1 < format.size()) {
            const char directive = format[i + 1];
            if (directive == '%') {
                out += '%';
                ++i;
                continue;
            }
            if ((directive == 's' || directive == 'd') && next != m_arguments.end()) {
                out += (next++)->Sjis();
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

bool operator==(const CoreText& a, const CoreText& b) {
    // Listed texts compare by the content of their sources, not by address. A listed text never
    // equals a text of no list.
    const bool sameText = a.m_source && b.m_source ? std::strcmp(a.m_source, b.m_source) == 0
                                                   : !a.m_source && !b.m_source && a.m_bytes == b.m_bytes;
    return sameText && a.m_arguments == b.m_arguments;
}

std::ostream& operator<<(std::ostream& out, const CoreText& text) { return out << text.Sjis(); }

}  // namespace corvina::text
