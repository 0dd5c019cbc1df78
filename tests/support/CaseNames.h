// Readable names for the cases of parameterised tests, the same from build to build:
//   INSTANTIATE_TEST_SUITE_P(Table, ReadTable, ::testing::Values(...), tolvane::test::CaseName{});
// A case's name is its `name` member when it has one, otherwise what GoogleTest prints for it
// (give a case struct a PrintTo for that); either is cut down to letters, digits and '_'.
// NO_PRETTY_VALUES in gtest_discover_tests makes these the test names in CTest too.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>

namespace tolvane::test {

// Letters and digits are kept; a minus sign (a '-' before a digit, not after a letter or digit)
// reads "minus"; any other run of characters becomes one '_'. Never empty.
inline std::string validTestName(std::string_view text) {
    std::string out;
    bool gap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            if (gap && !out.empty()) out += '_';
            gap = false;
            out += static_cast<char>(c);
        } else if (c == '-' && i + 1 < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            if (!out.empty()) out += '_';
            gap = false;
            out += "minus";
        } else {
            gap = true;
        }
    }
    return out.empty() ? "empty" : out;
}

template <typename T, typename = void>
struct HasNameMember : std::false_type {};
template <typename T>
struct HasNameMember<T, std::void_t<decltype(std::string(std::declval<const T&>().name))>>
    : std::true_type {};

struct CaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        if constexpr (HasNameMember<P>::value) {
            return validTestName(std::string(info.param.name));
        } else {
            return validTestName(::testing::PrintToString(info.param));
        }
    }
};

// As CaseName, with the case's place in its table after it: for tables whose cases would
// otherwise share a name ("", "-" and "." all read as text).
struct NumberedCaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        const std::string name = CaseName{}(info);
        return (name == "empty" ? std::string("case") : name) + "_" + std::to_string(info.index);
    }
};

}  // namespace tolvane::test
