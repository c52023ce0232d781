// callgrind_profile.h -*- C++ -*-

// Reads what the tests need from a callgrind dump: its instructions, and its
// calls between functions.

#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What one dump says: total instructions, and calls per (caller, callee).
struct Profile {
    long long instructions = 0;
    std::map<std::pair<std::string, std::string>, long long> calls;

    long long calls_from(const std::string& caller, const std::string& calleePrefix) const {
        long long total = 0;
        for (const auto& [edge, count] : calls) {
            if (edge.first == caller && edge.second.rfind(calleePrefix, 0) == 0) {
                total += count;
            }
        }
        return total;
    }

    // Calls whose caller name holds callerPart and whose callee name holds
    // every one of calleeParts, for names that differ between libraries.
    long long calls_matching(const std::string& callerPart,
                             const std::vector<std::string>& calleeParts) const {
        long long total = 0;
        for (const auto& [edge, count] : calls) {
            bool matches = edge.first.find(callerPart) != std::string::npos;
            for (const std::string& part : calleeParts) {
                matches = matches && edge.second.find(part) != std::string::npos;
            }
            total += matches ? count : 0;
        }
        return total;
    }

    long long calls_to(const std::string& calleePrefix) const {
        long long total = 0;
        for (const auto& [edge, count] : calls) {
            if (edge.second.rfind(calleePrefix, 0) == 0) {
                total += count;
            }
        }
        return total;
    }
};

// Reads a callgrind dump written with --compress-strings=no, so that every
// fn= and cfn= line holds a name in full.
inline Profile read_profile(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "expected the dump " << path;
    Profile profile;
    std::string line;
    std::string caller;
    std::string callee;
    while (std::getline(file, line)) {
        if (line.rfind("fn=", 0) == 0) {
            caller = line.substr(3);
        } else if (line.rfind("cfn=", 0) == 0) {
            callee = line.substr(4);
        } else if (line.rfind("calls=", 0) == 0) {
            profile.calls[{caller, callee}] += std::stoll(line.substr(6));
        } else if (line.rfind("summary:", 0) == 0) {
            profile.instructions = std::stoll(line.substr(8));
        }
    }
    return profile;
}
