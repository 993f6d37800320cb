// The document's outline on its own: the rules every reader of the scene's items relies on
// (the window's tree runs the same table with its model attached).
#include <gtest/gtest.h>

#include "support/outline_contract.h"

TEST(Outline, KeepsEveryRule) { corvina::scene::testing::RunOutlineContract(); }
