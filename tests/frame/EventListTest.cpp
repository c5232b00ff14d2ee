/*
 * Pins down how EventList orders and filters its items: where Add puts them, that duplicates and
 * missing actions are left out, and that ToArray gives an independent copy. In the order test each
 * action appends its own letter, so running the list spells out its order.
 */
#include "frame/EventList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/Action.h"

namespace {

using Zentro::Action;
using Zentro::EventList;

struct AddStep {
    char name;
    bool addLast;
};

struct OrderCase {
    std::vector<AddStep> steps;
    std::string order;
};

TEST(EventListTest, AddPutsItemsAtTheFrontUnlessAskedForTheEnd) {
    // In the fourth row b goes in front of a and c goes to the end, giving "bac". In the last row
    // the repeated a and b add nothing, so "ba" stays as it is.
    const OrderCase cases[] = {
        {{{'a', false}, {'b', false}, {'c', false}}, "cba"},
        {{{'a', true}}, "a"},
        {{{'a', false}, {'b', true}}, "ab"},
        {{{'a', false}, {'b', false}, {'c', true}}, "bac"},
        {{{'a', true}, {'b', false}, {'c', true}, {'d', false}}, "dbac"},
        {{{'a', false}, {'b', false}, {'a', true}, {'b', false}}, "ba"},
    };
    for (const auto& c : cases) {
        std::map<char, Action<>> actions;
        std::string ran;
        EventList<Action<>> list;
        for (const AddStep& step : c.steps) {
            // Each letter keeps one action for the whole case, because a newly wrapped lambda
            // would count as a different item and be added again.
            if (!actions.count(step.name)) actions[step.name] = Action<>([&ran, n = step.name] { ran += n; });
            list.Add(actions[step.name], step.addLast);
        }
        for (const auto& action : list.GetItems()) action();
        EXPECT_EQ(ran, c.order) << "after " << c.steps.size() << " adds";
    }
}

TEST(EventListTest, HoldsOnlyDistinctPresentItems) {
    int count = 0;
    Action<> a([&] { ++count; });
    Action<> b([&] { ++count; });
    EventList<Action<>> list;

    list.Add(Action<>());
    list.Add(a);
    list.Add(a, true);
    list.Add(b);
    EXPECT_EQ(list.GetItems().size(), 2u);
    EXPECT_TRUE(list.Contains(a));

    std::vector<Action<>> snapshot = list.ToArray();
    list.Remove(a);
    list.Remove(a);
    EXPECT_FALSE(list.Contains(a));
    EXPECT_TRUE(list.Contains(b));
    EXPECT_EQ(snapshot.size(), 2u) << "a copy does not follow later changes";

    list.Clear();
    EXPECT_TRUE(list.GetItems().empty());
}

}  // namespace
