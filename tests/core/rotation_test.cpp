#include <gtest/gtest.h>

#include "control/rotation.h"

namespace swivex {
namespace {

struct FactorRow {
    long double angle;
    int32_t sin16;
    int32_t cos16;
};

// Extended precision gives these exact factors; doubles miss several of them by one.
TEST(FixedRotation, FactorsAtTellingAngles) {
    const FactorRow rows[] = {
        {0, 0, 65536},           {30, -32768, 56755},    {45, -46340, 46340},
        {60, -56755, 32767},     {90, -65536, 0},        {120, -56755, -32768},
        {135, -46340, -46340},   {180, 0, -65536},       {210, 32767, -56755},
        {225, 46340, -46340},    {240, 56755, -32767},   {270, 65536, 0},
        {300, 56755, 32768},     {315, 46340, 46340},    {330, 32768, 56755},
    };
    for (const FactorRow& row : rows) {
        const FixedRotation f = ComputeFixedRotation(row.angle);
        EXPECT_EQ(f.sin16, row.sin16) << "angle " << static_cast<double>(row.angle);
        EXPECT_EQ(f.cos16, row.cos16) << "angle " << static_cast<double>(row.angle);
        const FixedRotation negative = ComputeFixedRotation(-row.angle);
        EXPECT_EQ(negative.sin16, -row.sin16) << "angle " << -static_cast<double>(row.angle);
        EXPECT_EQ(negative.cos16, row.cos16) << "angle " << -static_cast<double>(row.angle);
    }
    const FixedRotation at150 = ComputeFixedRotation(150);
    EXPECT_TRUE(at150.sin16 == -32768 || at150.sin16 == -32767) << at150.sin16;
    EXPECT_EQ(at150.cos16, -56755);
}

} // namespace
} // namespace swivex
