/*
 * The interface language comes from the environment in a fixed order of precedence: CORVINA_LANG,
 * then LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. Each variable is read through an injectable
 * reader, so tests can supply their own values. Locale names are cut down to their language part
 * before they are compared.
 */
#include "platform/ui/interface_language.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace corvina::ui {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The language of a locale name: "ja_JP.UTF-8" and "ja@x" give "ja", "C.UTF-8" gives "C".
std::string_view LanguageOf(std::string_view locale) {
    const size_t end = locale.find_first_of("_.@");
    return locale.substr(0, end);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Any byte that is not a letter fails the match, so only names made of letters, such as
        // "JA" or "En", compare equal.
        if (!IsAsciiLetter(a[i]) || (a[i] | 0x20) != (b[i] | 0x20)) return false;
    }
    return true;
}

InterfaceLanguage FromLocale(std::string_view locale) {
    const std::string_view language = LanguageOf(locale);
    // C and POSIX name no language: the system's own texts.
    if (language == "C" || language == "POSIX" || EqualsIgnoringCase(language, "ja")) return InterfaceLanguage::Japanese;
    return InterfaceLanguage::English;
}

std::optional<std::string_view> Set(const EnvironmentReader& getenv, const char* name) {
    const char* value = getenv(name);
    // A variable set to the empty string counts as unset, so the next variable in the order
    // decides.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string_view(value);
}

}  // namespace

LanguageChoice ChooseInterfaceLanguage(const EnvironmentReader& getenv) {
    LanguageChoice choice;
    if (const auto forced = Set(getenv, "CORVINA_LANG")) {
        const std::string_view language = LanguageOf(*forced);
        if (EqualsIgnoringCase(language, "ja")) return {InterfaceLanguage::Japanese, false};
        if (EqualsIgnoringCase(language, "en")) return {InterfaceLanguage::English, false};
        // A value such as "fr" is not obeyed: the flag is raised and the locale variables decide
        // instead.
        choice.overrideIgnored = true;
    }
    if (const auto list = Set(getenv, "LANGUAGE")) {
        // A list such as "fr:en"; empty entries (":en") are skipped.
        std::string_view rest = *list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            // Only the first non-empty entry counts, whatever its language, so "::fr:ja" gives
            // English. A LANGUAGE made only of colons falls through to LC_ALL.
            if (!entry.empty()) {
                choice.language = FromLocale(entry);
                return choice;
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto locale = Set(getenv, name)) {
            choice.language = FromLocale(*locale);
            return choice;
        }
    }
    choice.language = InterfaceLanguage::Japanese;
    return choice;
}

LanguageChoice ChooseInterfaceLanguage() {
    return ChooseInterfaceLanguage([](const char* name) -> const char* { return std::getenv(name); });
}

std::vector<std::filesystem::path> CatalogueFolders(const std::filesystem::path& programDir) {
    // For a program in /opt/x/bin this gives /opt/x/translations, then
    // /opt/x/share/corvina/translations.
    const std::filesystem::path up = programDir.parent_path();
    return {up / "translations", up / "share" / "corvina" / "translations"};
}

}  // namespace corvina::ui
