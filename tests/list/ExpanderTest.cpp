// The side menu's expander: its icon follows the state.

#include "qorexpender.h"

#include <gtest/gtest.h>

namespace {

QPixmap Filled(Qt::GlobalColor AColour)
{
    QPixmap p(16, 16);
    p.fill(AColour);
    return p;
}

TEST(Expander, IconFollowsTheStateAndExpandingIsTold)
{
    TQORExpander expander;
    expander.SetIconActive(Filled(Qt::green));
    expander.SetIconInactive(Filled(Qt::gray));
    int expands = 0;
    expander.OnExpandChange = [&] { ++expands; };
    expander.SetExpanded(true);
    EXPECT_EQ(expander.ShownIcon().toImage().pixel(1, 1), QColor(Qt::green).rgb());
    EXPECT_EQ(expands, 1);
    // A new active icon re-applies the look: inactive until the next change.
    expander.SetIconActive(Filled(Qt::blue));
    EXPECT_EQ(expander.ShownIcon().toImage().pixel(1, 1), QColor(Qt::gray).rgb());
    expander.SetExpanded(false);
    EXPECT_EQ(expands, 1);
    expander.SetExpanded(true);
    EXPECT_EQ(expander.ShownIcon().toImage().pixel(1, 1), QColor(Qt::blue).rgb());
}

}  // namespace
