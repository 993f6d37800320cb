// The outline's check-mark rules on the outline alone (the window's tree runs the same
// table in the Qt tests, showing the outline as the rules change it).
#include "support/check_mark_cases.h"

TEST(CheckMarks, RulesOnTheOutline) { corvina::testing::RunCheckMarkCases(); }
