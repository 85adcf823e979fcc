// A small test harness for the Windows test program: named test cases, checks that report the
// expression, both values and the line, and a main that runs them all (or those whose names
// contain its argument) and exits non-zero on any failure.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pesan::win32::testing {

struct TestCase {
    const char* name;
    void (*run)();
};

// A static inside a function is made at the first call, so a Registration in any source file can
// add to the list before main, whatever order the files are initialised in.
inline std::vector<TestCase>& TestCases() {
    static std::vector<TestCase> cases;
    return cases;
}

// Grows over the whole run and is not reset; RunTestCases compares it before and after a case.
inline int& FailedChecks() {
    static int failed = 0;
    return failed;
}

// Adds a case as a side effect of being constructed. Only the pointer to the name is kept, so the
// name must live as long as the program, as the macro's literal does.
struct Registration {
    Registration(const char* name, void (*run)()) { TestCases().push_back({name, run}); }
};

// Wide text is shown as UTF-8 where it is ASCII and as \uXXXX elsewhere, so that any console
// prints it.
inline std::string Describe(std::wstring_view text) {
    std::ostringstream out;
    out << "L\"";
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out << static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof(code), "\\u%04X", static_cast<unsigned>(c));
            out << code;
        }
    }
    out << '"';
    return out.str();
}

inline std::string Describe(std::string_view text) {
    std::ostringstream out;
    out << '"';
    for (const char c : text) {
        // A char may be signed, and a byte such as 0xE9 would then be negative; as unsigned it
        // prints as \xE9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out << c;
        } else {
            char code[8];
            std::snprintf(code, sizeof(code), "\\x%02X", byte);
            out << code;
        }
    }
    out << '"';
    return out.str();
}

// The overloads for strings and character pointers are needed because the template below would
// match those types better than a conversion to a view does.
inline std::string Describe(const std::wstring& text) {
    return Describe(std::wstring_view(text));
}
inline std::string Describe(const std::string& text) {
    return Describe(std::string_view(text));
}
inline std::string Describe(const wchar_t* text) {
    return Describe(std::wstring_view(text));
}
inline std::string Describe(const char* text) {
    return Describe(std::string_view(text));
}

inline std::string Describe(const std::vector<int>& values) {
    std::string text = "{";
    for (const int value : values) {
        // Longer than the opening brace means that a value is already there, so {1, 2} gets one
        // comma and an empty vector gives {}.
        text += (text.size() > 1 ? ", " : "") + std::to_string(value);
    }
    return text + "}";
}

// Chooses the form by type. Integers and enums show in decimal and hexadecimal, 10 as "10 (0xa)";
// a negative one shows its 64-bit pattern, -1 as "-1 (0xffffffffffffffff)".
template <typename T>
std::string Describe(const T& value) {
    std::ostringstream out;
    if constexpr (std::is_same_v<T, bool>) {
        out << (value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        const auto number = static_cast<long long>(value);
        out << number << " (0x" << std::hex << static_cast<unsigned long long>(number) << ")";
    } else if constexpr (std::is_pointer_v<T>) {
        out << static_cast<const void*>(value);
    } else {
        out << value;
    }
    return out.str();
}

// Counts and prints the failure but does not end the case. The flush keeps the line even if the
// case crashes later.
inline void Fail(const char* file, int line, const std::string& what) {
    ++FailedChecks();
    std::printf("%s:%d: check failed: %s\n", file, line, what.c_str());
    std::fflush(stdout);
}

template <typename A, typename B>
bool CheckEqual(const A& actual, const B& expected, const char* actual_text,
                const char* expected_text, const char* file, int line) {
    bool equal;
    if constexpr (std::is_integral_v<A> && std::is_integral_v<B> && !std::is_same_v<A, bool> &&
                  !std::is_same_v<B, bool>) {
        // Compares by value whatever the signs: -1 and 0xFFFFFFFFu differ here, while == would
        // convert -1 and call them equal. bool is kept out because std::cmp_equal does not accept
        // it.
        equal = std::cmp_equal(actual, expected);
    } else {
        equal = actual == expected;
    }
    if (equal) {
        return true;
    }
    Fail(file, line,
         std::string(actual_text) + " == " + expected_text + "\n    actual:   " + Describe(actual) +
             "\n    expected: " + Describe(expected));
    return false;
}

inline int RunTestCases(int argc, char** argv) {
    const std::string_view filter = argc > 1 ? argv[1] : "";
    int failed_cases = 0;
    int run_cases = 0;
    for (const TestCase& test : TestCases()) {
        // An empty filter is found in every name, so without an argument all cases run.
        if (std::string_view(test.name).find(filter) == std::string_view::npos) {
            continue;
        }
        ++run_cases;
        std::printf("[ RUN      ] %s\n", test.name);
        std::fflush(stdout);
        const int before = FailedChecks();
        test.run();
        const bool passed = FailedChecks() == before;
        failed_cases += passed ? 0 : 1;
        std::printf("[ %s ] %s\n", passed ? "      OK" : " FAILED ", test.name);
        std::fflush(stdout);
    }
    std::printf("%d of %d test cases passed\n", run_cases - failed_cases, run_cases);
    // A run of no cases also fails, so a misspelt filter does not pass for success.
    return failed_cases == 0 && run_cases > 0 ? 0 : 1;
}

}  // namespace pesan::win32::testing

#define PESAN_TEST_NAME_2(line) test_case_##line
#define PESAN_TEST_NAME(line) PESAN_TEST_NAME_2(line)

// TEST_CASE(Name) { ... } defines and registers one test case.
#define TEST_CASE(name)                                                                        \
    static void name();                                                                        \
    static const ::pesan::win32::testing::Registration PESAN_TEST_NAME(__LINE__){#name, name}; \
    static void name()

// Has the value of the check, so a case can return early when it is false.
#define CHECK(condition) \
    ((condition) ? true : (::pesan::win32::testing::Fail(__FILE__, __LINE__, #condition), false))

#define CHECK_EQ(actual, expected)                                                          \
    ::pesan::win32::testing::CheckEqual((actual), (expected), #actual, #expected, __FILE__, \
                                        __LINE__)
