#pragma once
// A translation catalogue (.qm) is outside input: a damaged one must not reach Qt's
// translator, which trusts the offsets and lengths inside it and reads wherever they point.
// This walks the whole structure once, with every offset and length checked against the
// bytes there are, and accepts only what lrelease writes for our catalogues: the language,
// the hash table, the messages and the plural rules (no context table, no dependencies,
// which would make Qt load further files). Standard library only, so that Snapview uses it
// too.
#include <cstddef>
#include <cstdint>
#include <string>

namespace corvina::ui {

// Empty when the catalogue is sound; otherwise what is wrong with it, in a few words of
// English for a line on standard error.
std::string CatalogueFault(const uint8_t* data, size_t size);

}  // namespace corvina::ui
