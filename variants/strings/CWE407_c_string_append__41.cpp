// Bad: the text kept in a C buffer, and each piece added by a helper in the
// same file that first walks the buffer to the text's end, as strcat does:
// the walk starts from the first character on every call.
// Good: the same buffer, with the helper told where the text ends, so each
// piece is copied to its place at once.

#include "strings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace CWE407_c_string_append__41 {
namespace bad {

static void add_region(char* text, int region) {
    size_t end = 0;
    // O(n) per region: every character of the text is read to find where it ends.
    while (text[end] != '\0') {
        ++end;
    }
    std::snprintf(text + end, 16, "%sR%d", end == 0 ? "" : ",", region);
}

std::string solve(const strings::Family::Input& route) {
    std::vector<char> text(route.size() * 16 + 1, '\0');
    for (int region : route) {
        add_region(text.data(), region);
    }
    return text.data();
}

} // namespace bad

namespace good {

static size_t add_region(char* text, size_t length, int region) {
    // O(1) per region: the piece is written where the text ends, which the caller keeps.
    const int written = std::snprintf(text + length, 16, "%sR%d", length == 0 ? "" : ",", region);
    return length + static_cast<size_t>(written);
}

std::string solve(const strings::Family::Input& route) {
    std::vector<char> text(route.size() * 16 + 1, '\0');
    size_t length = 0;
    for (int region : route) {
        length = add_region(text.data(), length, region);
    }
    return std::string(text.data(), length);
}

} // namespace good
} // namespace CWE407_c_string_append__41

QUIBREL_FAMILY_VARIANT_AT(strings::Family, CWE407_c_string_append__41,
                          "a C buffer walked to its end before each piece is added",
                          "a helper in the same file", "the piece written at the end the caller keeps", 16,
                          32, 64, 128, 256, 512, 1024, 2048);
