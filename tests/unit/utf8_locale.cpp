// Every test process measures characters as the program does under its UTF-8 locale, so that
// wide characters take two cells and combining marks none.
#include "input/program_entry.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace quorbel::test {
namespace {

class Utf8Locale : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* name : UTF8_LOCALE_FALLBACKS)
            if (std::setlocale(LC_CTYPE, name) != nullptr) return;
    }
};

[[maybe_unused]] ::testing::Environment* const utf8_locale = ::testing::AddGlobalTestEnvironment(new Utf8Locale);

}  // namespace
}  // namespace quorbel::test
