/*
 * Runs seeded generators side by side to check that their numbers repeat, stay in range and spread
 * evenly, and checks rounding to int against a table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/random.h"

namespace tob {
namespace {

TEST(Random, SameSeedSameSequenceInRangeOnAGridOf24Bits) {
  Random a, b, c;
  a.Seed(42);
  b.Seed(42);
  c.Seed(43);
  double sum = 0;
  int differ = 0;
  std::set<int> buckets;
  for (int i = 0; i < 20000; ++i) {
    float x = a.Next();
    ASSERT_EQ(x, b.Next());
    differ += x != c.Next();
    ASSERT_GE(x, 0.0f);
    ASSERT_LT(x, 1.0f);
    // 16777216 is 2 to the 24th, so the product is whole only when x is a multiple of 1/16777216.
    double scaled = static_cast<double>(x) * 16777216.0;
    ASSERT_EQ(scaled, std::floor(scaled));
    sum += x;
    buckets.insert(static_cast<int>(x * 10));
  }
  EXPECT_GT(differ, 19900);
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  EXPECT_EQ(buckets.size(), 10u);
}

TEST(Random, RoundHalfEvenTable) {
  struct Case {
    double in;
    int out;
  };
  // Ties go to the even neighbour, 2.5 to 2 and -1.5 to -2; values beyond int stop at its limits.
  for (Case c : {Case{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-3.7, -4},
                 {7.0, 7},
                 {1e20, 2147483647},
                 {-1e20, -2147483647 - 1},
                 {NAN, 0}}) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace tob
