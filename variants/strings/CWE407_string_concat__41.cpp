// Bad: a helper that takes the text by value and returns it with one more
// piece, called for every region: the text is copied in and out on each call.
// Good: a helper that appends to the caller's text through a reference.

#include "strings.h"

#include <string>

namespace CWE407_string_concat__41 {
namespace bad {

static std::string with_region(const std::string& text, int region) {
    return text.empty() ? "R" + std::to_string(region) : text + ",R" + std::to_string(region);
}

std::string solve(const strings::Family::Input& route) {
    std::string text;
    for (int region : route) {
        // O(n) per region: the helper returns a fresh copy of all the text so far, which replaces the old
        // one.
        text = with_region(text, region);
    }
    return text;
}

} // namespace bad

namespace good {

static void append_region(std::string& text, int region) {
    text += text.empty() ? "R" : ",R";
    text += std::to_string(region);
}

std::string solve(const strings::Family::Input& route) {
    std::string text;
    for (int region : route) {
        // O(1) amortized per region: the helper appends to the caller's text in place.
        append_region(text, region);
    }
    return text;
}

} // namespace good
} // namespace CWE407_string_concat__41

QUIBREL_FAMILY_VARIANT(strings::Family, CWE407_string_concat__41,
                       "a helper that returns the text + piece, assigned back", "a helper in the same file",
                       "a helper that appends through a reference");
