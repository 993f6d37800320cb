/*
 * Checks how ChooseInterfaceLanguage picks Japanese or English from environment variables read
 * through a lookup callback. CORVINA_LANG is consulted first. If it is unset, empty or not
 * recognised, the first non-empty variable among LANGUAGE, LC_ALL, LC_MESSAGES and LANG decides,
 * and of LANGUAGE only its first non-empty colon-separated entry counts. An unrecognised override
 * is reported through overrideIgnored rather than failing.
 */
#include "platform/ui/interface_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace corvina::ui {
namespace {

using Env = std::map<std::string, std::string>;
constexpr auto ja = InterfaceLanguage::Japanese;
constexpr auto en = InterfaceLanguage::English;

// Turns the map into a getenv-like lookup. An absent name gives nullptr, and a present one gives a
// pointer into the map's own string, which stays valid while env lives.
LanguageChoice Choose(const Env& env) {
    return ChooseInterfaceLanguage([&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

struct Case {
    const char* what;
    Env env;
    InterfaceLanguage expected;
    // Expected true only when CORVINA_LANG held something unrecognised, so the locale chain
    // decided instead.
    bool overrideIgnored;
};

TEST(InterfaceLanguage, FollowsTheOverrideThenTheFirstLocaleVariableSet) {
    // Japanese is the default when nothing usable is set or the locale is C, C.UTF-8 or POSIX.
    // Otherwise only a language part of exactly ja gives Japanese, so jv_ID is English. An
    // override may be a bare code or a full locale name.
    const Case cases[] = {
        {"nothing set", {}, ja, false},
        {"C", {{"LANG", "C"}}, ja, false},
        {"C.UTF-8", {{"LANG", "C.UTF-8"}}, ja, false},
        {"POSIX", {{"LC_ALL", "POSIX"}}, ja, false},
        {"Japanese locale", {{"LANG", "ja_JP.UTF-8"}}, ja, false},
        {"Japanese without a territory", {{"LANG", "ja"}}, ja, false},
        {"English locale", {{"LANG", "en_US.UTF-8"}}, en, false},
        {"any other language is English", {{"LANG", "de_DE.UTF-8"}}, en, false},
        {"a language that only starts like ja", {{"LANG", "jv_ID"}}, en, false},
        {"LC_MESSAGES before LANG", {{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, en, false},
        {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, ja, false},
        {"LC_ALL=C wins over an English LANG", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ja, false},
        {"LANGUAGE before LC_ALL", {{"LANGUAGE", "en_US"}, {"LC_ALL", "ja_JP.UTF-8"}}, en, false},
        {"only LANGUAGE's first entry counts", {{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, ja, false},
        {"LANGUAGE's empty entries are skipped", {{"LANGUAGE", "::de:ja"}, {"LANG", "ja_JP.UTF-8"}}, en, false},
        {"LANGUAGE of colons only is not set", {{"LANGUAGE", ":"}, {"LANG", "ja_JP.UTF-8"}}, ja, false},
        {"empty variables are not set", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, en, false},
        {"CORVINA_LANG=ja over an English locale", {{"CORVINA_LANG", "ja"}, {"LANGUAGE", "en"}, {"LANG", "en_US.UTF-8"}}, ja, false},
        {"CORVINA_LANG=en over a Japanese locale", {{"CORVINA_LANG", "en"}, {"LANG", "ja_JP.UTF-8"}}, en, false},
        {"CORVINA_LANG=en over C", {{"CORVINA_LANG", "en"}, {"LC_ALL", "C"}}, en, false},
        {"CORVINA_LANG as a locale name", {{"CORVINA_LANG", "en_GB.UTF-8"}}, en, false},
        {"empty CORVINA_LANG is not set", {{"CORVINA_LANG", ""}, {"LANG", "en_US.UTF-8"}}, en, false},
        {"unknown CORVINA_LANG: the locale decides", {{"CORVINA_LANG", "fr"}, {"LANG", "en_US.UTF-8"}}, en, true},
        {"unknown CORVINA_LANG with no locale", {{"CORVINA_LANG", "japanese"}}, ja, true},
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = Choose(c.env);
        EXPECT_EQ(choice.language, c.expected) << c.what;
        EXPECT_EQ(choice.overrideIgnored, c.overrideIgnored) << c.what;
    }
}

}  // namespace
}  // namespace corvina::ui
