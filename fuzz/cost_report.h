// cost_report.h -*- C++ -*-

// How a target tells a search engine what an input cost, and all that it
// tells it: once per input it measured, it calls quibrel_cost_report with one
// number, the instructions the input's query took. The function is a weak
// reference, defined only by the file runner's --cost-pipe mode
// (run_files.cpp), which hands each number to the engine; in libFuzzer's and
// AFL++'s builds it is undefined and never called. Any target that makes the
// same call can be searched the same way.

#pragma once

extern "C" __attribute__((weak)) void quibrel_cost_report(long long instructions);

// For the target: report the cost where a driver listens.
inline void report_cost(long long instructions) {
    if (quibrel_cost_report != nullptr) {
        quibrel_cost_report(instructions);
    }
}
