// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "game/random.hpp"
#include "game/random_draw.hpp"
#include "game/random_seed.hpp"

namespace {

std::vector<uint32_t> draws_after_seed(uint32_t seed) {
    gridtake::seed_random(seed);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 38; ++i) {
        draws.push_back(gridtake::random_below(i < 36 ? 30 : 5));
    }
    return draws;
}

TEST(RandomSource, TheSameSeedGivesTheSameSequenceAndAReseedRestartsIt) {
    const auto first = draws_after_seed(123456);
    gridtake::random_below(30); // whatever was drawn in between does not matter
    EXPECT_EQ(draws_after_seed(123456), first);
    EXPECT_NE(draws_after_seed(123457), first);
}

// The seed comes from a clock that counts milliseconds: games started within the same second,
// a few milliseconds apart, get deals of their own (with a seed in seconds, all of them got
// the same board).
TEST(RandomSource, ReseedsAFewMillisecondsApartGiveDifferentDeals) {
    constexpr int RESEEDS = 10;
    constexpr std::chrono::milliseconds APART{4};
    std::set<std::vector<uint32_t>> deals;
    for (int i = 0; i < RESEEDS; ++i) {
        gridtake::reseed_random();
        std::vector<uint32_t> deal;
        for (int draw = 0; draw < 38; ++draw) {
            deal.push_back(gridtake::random_below(draw < 36 ? 30 : 5));
        }
        deals.insert(deal);
        std::this_thread::sleep_for(APART);
    }
    // Ten reseeds take well under a second; a loaded machine may merge a few milliseconds.
    EXPECT_GE(deals.size(), static_cast<std::size_t>(RESEEDS / 2));
}

TEST(RandomSource, StaysInRangeAndCoversEveryValue) {
    gridtake::seed_random(7);
    for (const uint32_t n : {1u, 2u, 5u, 30u, 1000u}) {
        std::vector<int> seen(n, 0);
        for (uint32_t i = 0; i < 200 * n; ++i) {
            const uint32_t draw = gridtake::random_below(n);
            ASSERT_LT(draw, n);
            ++seen[draw];
        }
        for (uint32_t v = 0; v < n; ++v) {
            EXPECT_GT(seen[v], 0) << "value " << v << " of " << n << " never drawn";
        }
    }
}

TEST(RandomSource, IsUniformOverThirty) {
    // A chi-square test with 29 degrees of freedom: 58.3 is its 0.1% critical value, so a fair
    // source fails this about once in a thousand seeds, and this seed is fixed.
    gridtake::seed_random(2026);
    constexpr int DRAWS = 300000;
    std::array<int, 30> counts{};
    for (int i = 0; i < DRAWS; ++i) {
        ++counts[gridtake::random_below(30)];
    }
    const double expected = DRAWS / 30.0;
    double chi_square = 0;
    for (const int count : counts) {
        chi_square += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chi_square, 58.3);
}

TEST(RandomSource, HasNoModuloBiasForARangeThatDoesNotDivideTheWord) {
    // With n = 3 * 2^30, plain modulo of a 32-bit word would draw values below 2^30 twice as
    // often as the rest; without bias, a third of the draws fall below 2^30.
    gridtake::seed_random(99);
    constexpr uint32_t n = 3u << 30;
    constexpr int DRAWS = 90000;
    int low = 0;
    for (int i = 0; i < DRAWS; ++i) {
        low += gridtake::random_below(n) < (1u << 30) ? 1 : 0;
    }
    EXPECT_NEAR(low, DRAWS / 3, 900);
}

struct RejectionEdge {
    uint32_t n;
    uint32_t last_kept; // the highest draw kept: one below the largest multiple of n in 2^32
    uint32_t its_result;
};

TEST(RandomSource, KeepsEveryDrawBelowTheRejectionLimitAndRejectsTheLimitItself) {
    // Worked out by hand: 2^32 mod 30 = 16, 2^32 mod 3 * 2^30 = 2^30, 2^32 mod 2^31 + 1 =
    // 2^31 - 1, and 2^32 mod 2^32 - 1 = 1.
    const std::array<RejectionEdge, 5> edges{{
        {30, 4294967279u, 29},
        {5, 4294967294u, 4},
        {3u << 30, 0xBFFFFFFFu, 0xBFFFFFFFu},
        {(1u << 31) + 1, 1u << 31, 1u << 31},
        {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFEu},
    }};
    for (const RejectionEdge& edge : edges) {
        SCOPED_TRACE(edge.n);
        EXPECT_EQ(gridtake::draw_below(edge.last_kept, edge.n), edge.its_result);
        EXPECT_EQ(gridtake::draw_below(edge.last_kept + 1, edge.n), std::nullopt);
        EXPECT_EQ(gridtake::draw_below(0xFFFFFFFFu, edge.n), std::nullopt);
        EXPECT_EQ(gridtake::draw_below(0, edge.n), 0u);
    }
    // When n divides 2^32 no draw is rejected, the highest included.
    const std::array<std::array<uint32_t, 2>, 3> dividing{
        {{1, 0}, {2, 1}, {1u << 31, 0x7FFFFFFFu}}};
    for (const auto& [n, result] : dividing) {
        EXPECT_EQ(gridtake::draw_below(0xFFFFFFFFu, n), result) << n;
    }
}

} // namespace
