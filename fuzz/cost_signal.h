// cost_signal.h -*- C++ -*-

// The cost-fed targets' signal: one counter per level of a form's work
// (canary::level_of), in the section libFuzzer reads as extra coverage, so
// that an input whose query costs more than any before is new coverage. It
// tells an engine that the work grew, not how to make it grow. Outside
// libFuzzer the file runner prints the counters an input lit.

#pragma once

#include "canary_model.h"

#include <cstdint>

namespace cost_signal {

enum Form { Defect, Fixed, Hardened, FORMS };

// Every counter set for the input at hand; libFuzzer clears them before each.
__attribute__((section("__libfuzzer_extra_counters"), used)) static uint8_t counters[FORMS][canary::LEVELS];

inline void record(Form form, long long instructions) {
    counters[form][canary::level_of(instructions)] = 1;
}

} // namespace cost_signal
