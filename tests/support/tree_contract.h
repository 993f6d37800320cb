#pragma once
// The behaviour every parts-tree implementation owes core (the rules of ITreePort), as a
// table of cases. Each case gets a fresh, empty tree from the caller's factory, so the
// in-memory tree and a window toolkit's tree run exactly the same rows.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ports.h"

namespace corvina::ui::testing {

struct TreeContractCase {
    const char* name;
    void (*run)(ITreePort& tree);
};

const std::vector<TreeContractCase>& TreeContractCases();

// Runs every row against a new tree from `make`, each under its own trace.
void RunTreeContract(const std::function<std::unique_ptr<ITreePort>()>& make);

}  // namespace corvina::ui::testing
