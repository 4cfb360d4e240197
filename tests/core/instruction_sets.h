#pragma once
// The instruction sets the fast paths are checked on, one test per set (tests only). A set
// this processor lacks is reported as skipped, with the reason: the kernel would quietly
// run a narrower one, and a pass would claim what was never run.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/rotation.h"
#include "core/rotation_kernel_p.h"

namespace swivex::test {

struct InstructionSet {
    const char* name;                  // the test name's suffix
    SamplingInstructions instructions; // what the caller asks for
    bool (*available)();               // whether the processor runs it as asked
};

inline bool Always() {
    return true;
}

// Best is AVX-512 where the processor has it, so AVX2 is asked for by name as well.
inline constexpr InstructionSet kInstructionSets[] = {
    {"avx512", SamplingInstructions::Best, kernel::HasAvx512},
    {"avx2", SamplingInstructions::Avx2, kernel::HasAvx2},
    {"portable", SamplingInstructions::Portable, Always},
};

// A test suite run once per instruction set; a set the processor lacks is skipped.
class EachInstructionSet : public ::testing::TestWithParam<InstructionSet> {
  protected:
    void SetUp() override {
        if (!GetParam().available()) {
            GTEST_SKIP() << "this processor lacks " << GetParam().name << "; its path was not run";
        }
    }
    SamplingInstructions Instructions() const { return GetParam().instructions; }
};

inline void PrintTo(const InstructionSet& set, std::ostream* out) {
    *out << set.name;
}

inline std::string InstructionSetName(const ::testing::TestParamInfo<InstructionSet>& info) {
    return info.param.name;
}

} // namespace swivex::test
