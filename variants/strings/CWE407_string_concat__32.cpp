// Bad: the text kept in a struct of the reply and rebuilt as text + piece for
// every region.
// Good, a trap for a tool that flags every s = s + t in a loop: the same
// concatenation, but of a region's own label, which never holds more than a
// few characters, so each step copies a bounded string; the reply's text
// grows by += alone.

#include "strings.h"

#include <string>

namespace CWE407_string_concat__32 {
namespace bad {

struct Reply {
    std::string text;
};

std::string solve(const strings::Family::Input& route) {
    Reply reply;
    for (int region : route) {
        // O(n) per region: the whole text of the reply is copied into a new string with the piece after it.
        reply.text = reply.text + (reply.text.empty() ? "R" : ",R") + std::to_string(region);
    }
    return reply.text;
}

} // namespace bad

namespace good {

struct Reply {
    std::string text;
};

std::string solve(const strings::Family::Input& route) {
    Reply reply;
    for (int region : route) {
        std::string label = "R";
        for (char digit : std::to_string(region)) {
            // O(1) per digit: the label holds "R" and at most ten digits, whatever n is.
            label = label + digit;
        }
        reply.text += reply.text.empty() ? label : "," + label;
    }
    return reply.text;
}

} // namespace good
} // namespace CWE407_string_concat__32

QUIBREL_FAMILY_VARIANT(strings::Family, CWE407_string_concat__32, "text = text + piece on a struct's member",
                       "a container reached through a struct",
                       "the same s = s + t, on a label of a few characters; the text grows by +=");
