#pragma once
// The check-mark rules of the parts tree as a table of cases over any tree implementation:
// the in-memory tree runs them in the core tests, the window's tree in the Qt tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "window_rules/check_marks.h"

namespace corvina::testing {

// A group "body" with two children (arm, leg) and a top-level leaf "hat"; everything
// checked, marks recorded, the group open.
struct CheckTree {
    ui::ITreePort& t;
    ui::TreeItem body, arm, leg, hat;
    std::vector<std::pair<ui::TreeItem, int>> told;  // SetPartShown calls

    explicit CheckTree(ui::ITreePort& tree) : t(tree) {
        body = t.InsertItem("body", 0, 0, ui::kTreeRoot);
        arm = t.InsertItem("arm", 0, 0, body);
        leg = t.InsertItem("leg", 0, 0, body);
        hat = t.InsertItem("hat", 0, 0, ui::kTreeRoot);
        for (ui::TreeItem i : {body, arm, leg, hat}) t.SetCheck(i, true);
        t.Expand(body, ui::TreeExpand::Expand);
        window_rules::RecordCheckMarks(t);
    }
    ui::TreeItem Sync() {
        return window_rules::PropagateCheckMarks(t, [this](ui::TreeItem i, int shown) { told.emplace_back(i, shown); });
    }
    using Told = std::vector<std::pair<ui::TreeItem, int>>;
};

struct CheckMarkCase {
    const char* name;
    void (*run)(CheckTree& c);
};

inline const std::vector<CheckMarkCase>& CheckMarkCases() {
    static const std::vector<CheckMarkCase> cases = {
        {"unchecking the only checked child unchecks the group",
         [](CheckTree& c) {
             c.t.SetCheck(c.leg, false);
             c.Sync();
             c.t.SetCheck(c.arm, false);
             EXPECT_EQ(c.Sync(), c.arm);
             EXPECT_FALSE(c.t.GetCheck(c.body));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.leg, 0}, {c.arm, 0}}));
         }},
        {"unchecking one of two checked children leaves the group checked",
         [](CheckTree& c) {
             c.t.SetCheck(c.arm, false);
             EXPECT_EQ(c.Sync(), c.arm);
             EXPECT_TRUE(c.t.GetCheck(c.body));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.arm, 0}}));
         }},
        {"checking a child checks its group",
         [](CheckTree& c) {
             c.t.SetCheck(c.body, false);
             c.Sync();  // the children follow the group
             c.told.clear();
             c.t.SetCheck(c.leg, true);
             EXPECT_EQ(c.Sync(), c.leg);
             EXPECT_TRUE(c.t.GetCheck(c.body));
             EXPECT_FALSE(c.t.GetCheck(c.arm));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.leg, 1}}));
         }},
        {"a group passes its state to each child and tells the document once per child",
         [](CheckTree& c) {
             c.t.SetCheck(c.body, false);
             EXPECT_EQ(c.Sync(), c.body);
             EXPECT_FALSE(c.t.GetCheck(c.arm));
             EXPECT_FALSE(c.t.GetCheck(c.leg));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.arm, 0}, {c.leg, 0}}));
             // The marks now match the boxes: nothing more to do.
             c.told.clear();
             EXPECT_EQ(c.Sync(), 0u);
             EXPECT_TRUE(c.told.empty());
         }},
        {"one change per message, in display order",
         [](CheckTree& c) {
             c.t.SetCheck(c.hat, false);
             c.t.SetCheck(c.arm, false);
             EXPECT_EQ(c.Sync(), c.arm);
             // The hat's box was recorded with the rest, so its change is not seen again.
             EXPECT_EQ(c.Sync(), 0u);
             EXPECT_EQ(c.told, (CheckTree::Told{{c.arm, 0}}));
         }},
        {"a top-level leaf tells the document about itself",
         [](CheckTree& c) {
             c.t.SetCheck(c.hat, false);
             EXPECT_EQ(c.Sync(), c.hat);
             EXPECT_EQ(c.told, (CheckTree::Told{{c.hat, 0}}));
         }},
        {"items inside a collapsed group are not looked at",
         [](CheckTree& c) {
             c.t.Expand(c.body, ui::TreeExpand::Collapse);
             c.t.SetCheck(c.arm, false);
             EXPECT_EQ(c.Sync(), 0u);
             EXPECT_TRUE(c.told.empty());
             EXPECT_EQ(window_rules::VisibleItems(c.t), (std::vector<ui::TreeItem>{c.body, c.hat}));
             c.t.Expand(c.body, ui::TreeExpand::Expand);
             EXPECT_EQ(c.Sync(), c.arm);
         }},
    };
    return cases;
}

inline void RunCheckMarkCases(const std::function<std::unique_ptr<ui::ITreePort>()>& make) {
    for (const CheckMarkCase& k : CheckMarkCases()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<ui::ITreePort> tree = make();
        CheckTree c(*tree);
        k.run(c);
    }
}

}  // namespace corvina::testing
