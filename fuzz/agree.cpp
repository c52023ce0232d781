// Differential fuzz target: every form of the router, the program's two and
// the study's, must give the same answer as each other and as an oracle
// written another way, for any graph, disabled list and query.
//
// Input format, read from the front (missing bytes read as 0):
//   byte 0      n = byte % 25, the region count (0..24)
//   byte 1      depth = byte % 46, the start depth (0..45)
//   byte 2      from = byte % (n + 1), within the routers' precondition 0..n
//   byte 3      how `to` is given: if odd, to = (byte >> 1) % (n + 3) - 1,
//               which is -1..n+1; if even, `to` is the int32 in bytes 4..7
//               (little-endian), and the disabled values follow it
//   then        disabled values to the end of the input, one per byte b:
//               b < 0xF0: the value b - 8 (-8..231);
//               0xF0: INT_MIN; 0xF1: INT_MAX;
//               0xF2..0xFF: the int32 in the next four bytes (little-endian)
// Values may repeat, be negative or lie beyond n: the routers store them all
// and none of them may change an answer but those of regions 2..n.
//
// On a disagreement the target prints the decoded case and every answer,
// then aborts, which libFuzzer reports as a crash and saves the input.

#include "int32_codec.h"
#include "scaling.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using scaling::NO_ROUTE;

// The search visits every region beyond the start, with up to three
// branches per level, so its calls grow exponentially in the levels it can
// descend: min(n - from, 41 - depth). More than 14 levels would make one
// input take over a millisecond under the sanitizers, so a start further
// from region n than that, at a depth that leaves it the levels, is moved up
// to n - 14. Every n, depth and target, and every start the depth bound cuts
// short, stays reachable.
const int MOST_LEVELS = 14;

struct Case {
    int n = 0;
    int depth = 0;
    int from = 0;
    int to = 0;
    std::vector<int> disabled;
};

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool empty() const { return _at >= _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    int32_t int32() {
        const size_t left = _at < _size ? _size - _at : 0;
        const int32_t value = int32_codec::load(_data + _at, left);
        _at += left < 4 ? left : 4;
        return value;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

Case decode(const uint8_t* data, size_t size) {
    Bytes bytes(data, size);
    Case c;
    c.n = bytes.byte() % 25;
    c.depth = bytes.byte() % 46;
    c.from = bytes.byte() % (c.n + 1);
    const uint8_t target = bytes.byte();
    c.to = target % 2 == 1 ? (target >> 1) % (c.n + 3) - 1 : bytes.int32();
    if (std::min(c.n - c.from, 41 - c.depth) > MOST_LEVELS) {
        c.from = c.n - MOST_LEVELS;
    }
    while (!bytes.empty()) {
        const uint8_t b = bytes.byte();
        c.disabled.push_back(b < 0xF0 ? b - 8 : b == 0xF0 ? INT_MIN : b == 0xF1 ? INT_MAX : bytes.int32());
    }
    return c;
}

// The answer worked out forward over the graph instead of by recursion:
// every edge leads to a larger region, so one pass in region order gives the
// fewest hops from the start to each region through enabled ones; the depth
// bound then decides whether the target's count is within reach.
int oracle(const Case& c) {
    if (c.depth > 40) {
        return NO_ROUTE;
    }
    if (c.from == c.to) {
        return 0;
    }
    if (c.to < 1 || c.to > c.n || c.from == 0) {
        return NO_ROUTE;
    }
    auto enabled = [&c](int region) {
        return std::find(c.disabled.begin(), c.disabled.end(), region) == c.disabled.end();
    };
    std::vector<int> hops(c.n + 1, NO_ROUTE);
    hops[c.from] = 0;
    for (int region = c.from; region < c.n; ++region) {
        if (hops[region] == NO_ROUTE) {
            continue;
        }
        for (int next = region + 1; next <= std::min(region + 3, c.n); ++next) {
            if (enabled(next)) {
                hops[next] = std::min(hops[next], hops[region] + 1);
            }
        }
    }
    return hops[c.to] != NO_ROUTE && c.depth + hops[c.to] <= 40 ? hops[c.to] : NO_ROUTE;
}

[[noreturn]] void report_disagreement(const Case& c, const std::vector<int>& answers, int expected) {
    std::string disabled;
    for (size_t i = 0; i < c.disabled.size(); ++i) {
        disabled += (i ? "," : "") + std::to_string(c.disabled[i]);
    }
    std::fprintf(stderr,
                 "quibrel-0002-fuzz-agree: the forms disagree\n  N=%d disabled={%s} findRoute(%d, %d, %d)\n",
                 c.n, disabled.c_str(), c.from, c.to, c.depth);
    std::fprintf(stderr, "  oracle: %d\n", expected);
    const std::vector<const char*> names = scaling::EveryForm::names();
    for (size_t i = 0; i < names.size(); ++i) {
        std::fprintf(stderr, "  %s: %d\n", names[i], answers[i]);
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Case c = decode(data, size);
    scaling::EveryForm forms(c.n, c.disabled);
    const std::vector<int> answers = forms.findRoute(c.from, c.to, c.depth);
    const int expected = oracle(c);
    for (int answer : answers) {
        if (answer != expected) {
            report_disagreement(c, answers, expected);
        }
    }
    return 0;
}
