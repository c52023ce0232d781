// regex.h -*- C++ -*-

// The regular-expression family: the planner takes routes written as text,
// region names joined by hyphens ("R12-R40-R7"), from a request or a file,
// and checks each against the grammar of a route before it parses it. A
// check needs one pass over the text, O(n) for a text of n characters, as an
// automaton (RE2) or an unambiguous pattern runs it; std::regex backtracks,
// and with an ambiguous pattern (a quantified group whose body can match the
// same characters in more than one way) it tries every way of splitting a
// text that fails at its end: O(2^n), or O(n^2) for two quantifiers side by
// side over the same characters.

#pragma once

#include "family.h"

#include <string>
#include <vector>

namespace regex {

struct Family {
    static constexpr const char* SLUG = "regex";
    static constexpr const char* NAME = "regular expressions";
    static constexpr double NEEDS = 1;      // one pass over each text
    using Input = std::vector<std::string>; // the texts to check
    using Answer = std::vector<bool>;       // which of them are routes

    // The grammar every form checks, as an unambiguous pattern: one region
    // name or more, of letters and digits, joined by single hyphens.
    static constexpr const char* ROUTE = "^[A-Za-z0-9]+(-[A-Za-z0-9]+)*$";

    // Texts of up to 256 characters, for a polynomial form, whose matcher
    // recurses once per character and stays far below its stack's limit: an
    // exponential one is measured at sizes of its own, of a few characters
    // each.
    static std::vector<int> sizes() { return {16, 32, 64, 128, 256}; }

    // Seed 0, the measured input: a well-formed route of about n characters
    // and a region number of n - 1 digits with a stray character after it,
    // which every way of splitting the digits fails on. Other seeds: short
    // routes, of up to about ten characters (an ambiguous pattern tries
    // 2^10 splits of one), some of them spoilt.
    static Input input(int n, unsigned seed) {
        if (seed == 0) {
            return {well_formed(n, 1), spoilt_number(n)};
        }
        Input texts;
        unsigned state = 2654435761U * (seed + 1);
        for (int i = 0; i < 6; ++i) {
            state = state * 1664525U + 1013904223U;
            std::string text = well_formed(n < 10 ? n : 10, state);
            const unsigned where = (state >> 8) % (text.size() + 1);
            switch ((state >> 20) % 6) {
            case 0:
                text.insert(where, "!");
                break;
            case 1:
                text.insert(where, "-");
                break;
            case 2:
                text.push_back('-');
                break;
            case 3:
                text.insert(0, "-");
                break;
            default:
                break;
            }
            texts.push_back(text);
        }
        return texts;
    }

    static Answer reference(const Input& texts) {
        Answer routes;
        for (const std::string& text : texts) {
            routes.push_back(is_route(text));
        }
        return routes;
    }

    static std::string show(const Answer& routes) {
        std::string text;
        for (bool route : routes) {
            text += route ? '1' : '0';
        }
        return text;
    }

private:
    static bool is_name_character(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }

    // The grammar by hand: no hyphen first, last, or next to another.
    static bool is_route(const std::string& text) {
        bool after_name = false;
        for (char c : text) {
            if (c == '-' && after_name) {
                after_name = false;
            } else if (is_name_character(c)) {
                after_name = true;
            } else {
                return false;
            }
        }
        return after_name;
    }

    // Region names such as "R12", "North" or "7", joined by hyphens, until
    // the text has n characters or more.
    static std::string well_formed(int n, unsigned state) {
        static const char* const NAMES[] = {"North", "Bay", "Ridge", "West", "Port"};
        std::string text;
        while (static_cast<int>(text.size()) < n) {
            state = state * 1664525U + 1013904223U;
            if (!text.empty()) {
                text += '-';
            }
            switch ((state >> 16) % 3) {
            case 0:
                text += 'R' + std::to_string(1 + (state >> 4) % 30000);
                break;
            case 1:
                text += NAMES[(state >> 8) % 5];
                break;
            default:
                text += std::to_string(1 + (state >> 12) % 99);
                break;
            }
        }
        return text;
    }

    static std::string spoilt_number(int n) {
        std::string text;
        for (int i = 0; i + 1 < n; ++i) {
            text += static_cast<char>('1' + i % 9);
        }
        return text + '!';
    }
};

} // namespace regex
