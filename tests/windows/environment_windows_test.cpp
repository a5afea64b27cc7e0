#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "text/environment.h"

namespace {

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Texts and expansions up to 32,766 characters are expanded; longer ones are
// never handed to the platform (Wine 8 crashes on a source of 32,767).
TEST(ExpandEnvironment, TextsAndExpansionsPastTheLimitAreLeftAlone) {
    const std::string value(20000, 'v');
    ASSERT_TRUE(SetEnvironmentVariableA("WZINFO_LONG_VALUE", value.c_str()));
    const std::string tail = "\\x.sys";
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::string(32766, 'x'), std::string(32766, 'x')},
        {std::string(32767, 'x'), std::nullopt},
        {std::string(32800, 'x'), std::nullopt},
        {repeated("%SystemRoot%", 3300) + tail, std::nullopt},
        // The expansion, not the text, reaches the limit.
        {"%WZINFO_LONG_VALUE%" + std::string(12766, 'z'), value + std::string(12766, 'z')},
        {"%WZINFO_LONG_VALUE%" + std::string(12767, 'z'), std::nullopt},
        {"%WZINFO_LONG_VALUE%%WZINFO_LONG_VALUE%", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::string> got = expand_environment(c.text.c_str());
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.text.substr(0, 40) << " of " << c.text.size();
        if (got && c.expected) {
            EXPECT_TRUE(*got == *c.expected) << got->size() << " " << got->substr(0, 40);
        }
    }
    SetEnvironmentVariableA("WZINFO_LONG_VALUE", nullptr);
}

}  // namespace
