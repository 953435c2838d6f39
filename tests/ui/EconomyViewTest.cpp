/*
 * Checks that GroupedMoney rounds to the cent before grouping, so 999999.999 gives $1,000,000.00,
 * and puts a minus before the dollar sign.
 */
#include <gtest/gtest.h>

#include "app/EconomyView.h"

namespace {

TEST(EconomyView, MoneyIsGroupedByThousands) {
  const struct {
    double dollars;
    const char* text;
  } cases[] = {
      {0, "$0.00"},          {999.99, "$999.99"},       {1000, "$1,000.00"},        {312610.54, "$312,610.54"},
      {1234567.891, "$1,234,567.89"}, {999999.999, "$1,000,000.00"}, {-4500.5, "-$4,500.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::views::GroupedMoney(c.dollars), c.text) << c.dollars;
}

}  // namespace
