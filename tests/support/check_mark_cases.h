#pragma once
// The check-mark rules of the outline as a table of cases: the core tests run them on the
// outline alone, the Qt tests with the window's tree showing it.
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
    scene::Outline& t;
    scene::OutlineId body, arm, leg, hat;
    std::vector<std::pair<scene::OutlineId, int>> told;  // SetPartShown calls

    explicit CheckTree(scene::Outline& outline) : t(outline) {
        body = t.Insert("body", 0, 0, scene::kNoItem);
        arm = t.Insert("arm", 0, 0, body);
        leg = t.Insert("leg", 0, 0, body);
        hat = t.Insert("hat", 0, 0, scene::kNoItem);
        for (scene::OutlineId i : {body, arm, leg, hat}) t.SetChecked(i, true);
        t.Expand(body, scene::Expansion::Expand);
        window_rules::RecordCheckMarks(t);
    }
    scene::OutlineId Sync() {
        return window_rules::PropagateCheckMarks(t, [this](scene::OutlineId i, int shown) { told.emplace_back(i, shown); });
    }
    using Told = std::vector<std::pair<scene::OutlineId, int>>;
};

struct CheckMarkCase {
    const char* name;
    void (*run)(CheckTree& c);
};

inline const std::vector<CheckMarkCase>& CheckMarkCases() {
    static const std::vector<CheckMarkCase> cases = {
        {"unchecking the only checked child unchecks the group",
         [](CheckTree& c) {
             c.t.SetChecked(c.leg, false);
             c.Sync();
             c.t.SetChecked(c.arm, false);
             EXPECT_EQ(c.Sync(), c.arm);
             EXPECT_FALSE(c.t.IsChecked(c.body));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.leg, 0}, {c.arm, 0}}));
         }},
        {"unchecking one of two checked children leaves the group checked",
         [](CheckTree& c) {
             c.t.SetChecked(c.arm, false);
             EXPECT_EQ(c.Sync(), c.arm);
             EXPECT_TRUE(c.t.IsChecked(c.body));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.arm, 0}}));
         }},
        {"checking a child checks its group",
         [](CheckTree& c) {
             c.t.SetChecked(c.body, false);
             c.Sync();  // the children follow the group
             c.told.clear();
             c.t.SetChecked(c.leg, true);
             EXPECT_EQ(c.Sync(), c.leg);
             EXPECT_TRUE(c.t.IsChecked(c.body));
             EXPECT_FALSE(c.t.IsChecked(c.arm));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.leg, 1}}));
         }},
        {"a group passes its state to each child and tells the document once per child",
         [](CheckTree& c) {
             c.t.SetChecked(c.body, false);
             EXPECT_EQ(c.Sync(), c.body);
             EXPECT_FALSE(c.t.IsChecked(c.arm));
             EXPECT_FALSE(c.t.IsChecked(c.leg));
             EXPECT_EQ(c.told, (CheckTree::Told{{c.arm, 0}, {c.leg, 0}}));
             // The marks now match the boxes: nothing more to do.
             c.told.clear();
             EXPECT_EQ(c.Sync(), 0u);
             EXPECT_TRUE(c.told.empty());
         }},
        {"one change per message, in display order",
         [](CheckTree& c) {
             c.t.SetChecked(c.hat, false);
             c.t.SetChecked(c.arm, false);
             EXPECT_EQ(c.Sync(), c.arm);
             // The hat's box was recorded with the rest, so its change is not seen again.
             EXPECT_EQ(c.Sync(), 0u);
             EXPECT_EQ(c.told, (CheckTree::Told{{c.arm, 0}}));
         }},
        {"a top-level leaf tells the document about itself",
         [](CheckTree& c) {
             c.t.SetChecked(c.hat, false);
             EXPECT_EQ(c.Sync(), c.hat);
             EXPECT_EQ(c.told, (CheckTree::Told{{c.hat, 0}}));
         }},
        {"items inside a collapsed group are not looked at",
         [](CheckTree& c) {
             c.t.Expand(c.body, scene::Expansion::Collapse);
             c.t.SetChecked(c.arm, false);
             EXPECT_EQ(c.Sync(), 0u);
             EXPECT_TRUE(c.told.empty());
             EXPECT_EQ(window_rules::VisibleItems(c.t), (std::vector<scene::OutlineId>{c.body, c.hat}));
             c.t.Expand(c.body, scene::Expansion::Expand);
             EXPECT_EQ(c.Sync(), c.arm);
         }},
    };
    return cases;
}

// attach: whatever shows the outline during one case (nothing, or the window's tree).
inline void RunCheckMarkCases(const std::function<std::shared_ptr<void>(scene::Outline&)>& attach = {}) {
    for (const CheckMarkCase& k : CheckMarkCases()) {
        SCOPED_TRACE(k.name);
        scene::Outline outline;
        std::shared_ptr<void> shown = attach ? attach(outline) : nullptr;
        CheckTree c(outline);
        k.run(c);
    }
}

}  // namespace corvina::testing
