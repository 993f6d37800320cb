#pragma once
// The rules every user of the document's outline relies on, as a table of cases. Each
// case gets a fresh, empty outline; the caller may attach a view to it first (the window's
// tree with a model checker), so the same rows show that the view follows every change.
#include <functional>
#include <memory>
#include <vector>

#include "scene/outline.h"

namespace corvina::scene::testing {

struct OutlineContractCase {
    const char* name;
    void (*run)(Outline& outline);
};

const std::vector<OutlineContractCase>& OutlineContractCases();

// Whatever the caller attaches to an outline, kept for the length of one case.
using AttachFn = std::function<std::shared_ptr<void>(Outline&)>;

// Runs every row against a new outline, each under its own trace.
void RunOutlineContract(const AttachFn& attach = {});

}  // namespace corvina::scene::testing
