#pragma once
// Which language the windows speak. Japanese is the system's own; English is a translation
// loaded over it. The rule reads only the environment and the standard library, so that
// Snapview, which links nothing else of Corvina's, compiles this file in as well.
#include <filesystem>
#include <functional>
#include <vector>

namespace corvina::ui {

enum class InterfaceLanguage { Japanese, English };

struct LanguageChoice {
    InterfaceLanguage language = InterfaceLanguage::Japanese;
    // CORVINA_LANG was set to something other than ja or en; the locale decided instead.
    bool overrideIgnored = false;
};

// getenv(name) returns the variable's value or nullptr when it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// CORVINA_LANG=ja|en decides when set (a locale-style value such as en_GB.UTF-8 counts by
// its language). Otherwise the first of LANGUAGE (its first non-empty colon-separated
// entry), LC_ALL, LC_MESSAGES, LANG that is set and non-empty decides: Japanese for ja, and
// for C or POSIX (the system's own texts); English for any other language. Nothing set at
// all is Japanese too.
LanguageChoice ChooseInterfaceLanguage(const EnvironmentReader& getenv);
// The same over the process environment.
LanguageChoice ChooseInterfaceLanguage();

// Where a program looks for its translation catalogues (.qm), in order: the build tree
// keeps them in BUILD/translations beside BUILD/bin, an installed program in
// PREFIX/share/corvina/translations beside PREFIX/bin.
std::vector<std::filesystem::path> CatalogueFolders(const std::filesystem::path& programDir);

}  // namespace corvina::ui
