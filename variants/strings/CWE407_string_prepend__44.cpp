// Bad: the route described from its end, each piece put in front of the text
// (piece + text), through a function pointer: every step moves all the text.
// Good: the same walk from the end, each piece appended, then the pieces put
// in order once: the text is written, and turned around, a constant number
// of times.

#include "strings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace CWE407_string_prepend__44 {
namespace bad {

static std::string prepend(const std::string& piece, const std::string& text) {
    return text.empty() ? piece : piece + "," + text;
}

std::string solve(const strings::Family::Input& route) {
    std::string (*const join)(const std::string&, const std::string&) = &prepend;
    std::string text;
    for (size_t i = route.size(); i-- > 0;) {
        // O(n) per region: the piece goes in front, so all the text so far is copied behind it.
        text = join("R" + std::to_string(route[i]), text);
    }
    return text;
}

} // namespace bad

namespace good {

static void append_reversed(std::string& text, const std::string& piece) {
    if (!text.empty()) {
        text += ',';
    }
    text.append(piece.rbegin(), piece.rend());
}

std::string solve(const strings::Family::Input& route) {
    void (*const join)(std::string&, const std::string&) = &append_reversed;
    std::string text;
    for (size_t i = route.size(); i-- > 0;) {
        // O(1) amortized per region: each piece is appended backwards, and the whole text reversed once at
        // the end.
        join(text, "R" + std::to_string(route[i]));
    }
    std::reverse(text.begin(), text.end());
    return text;
}

} // namespace good
} // namespace CWE407_string_prepend__44

QUIBREL_FAMILY_VARIANT(strings::Family, CWE407_string_prepend__44,
                       "text = piece + text, from the route's end", "through a function pointer",
                       "pieces appended backwards, the text reversed once");
