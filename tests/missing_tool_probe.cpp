// A test whose tool is missing, for the test of that policy
// (missing_tool_policy.sh): it must skip, or fail under CI=true.

#include "test_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(MissingTool, SkipsOrFailsUnderCi) {
    QUIBREL_REQUIRE_TOOL("", "a tool that is missing", "no-such-package");
    ADD_FAILURE() << "expected the test to stop at the missing tool";
}

} // namespace
