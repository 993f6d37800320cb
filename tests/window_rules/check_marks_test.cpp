// The parts tree's check-mark rules on the in-memory tree (the window's tree runs the same
// table in the Qt tests).
#include "platform/ui/memory_ports.h"
#include "support/check_mark_cases.h"

TEST(CheckMarks, RulesOnTheMemoryTree) {
    corvina::testing::RunCheckMarkCases([] { return std::make_unique<corvina::ui::MemoryTree>(); });
}
