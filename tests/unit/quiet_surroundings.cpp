// Every test process runs with HOME in a temporary folder and with font zoom talking to fakes,
// so constructing an editor never touches the user's configuration or the real terminal.
#include "fonts/font_system.hpp"
#include "support/font_fakes.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorbel::test {
namespace {

class QuietSurroundings : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = std::make_unique<TempHome>();
        fonts_ = std::make_unique<FakeFontSystem>();
        system_ = fonts_->get();
        install_font_system(&system_);
    }
    void TearDown() override {
        install_font_system(nullptr);
        fonts_.reset();
        home_.reset();
    }

private:
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<FakeFontSystem> fonts_;
    FontSystem system_;
};

[[maybe_unused]] ::testing::Environment* const quiet = ::testing::AddGlobalTestEnvironment(new QuietSurroundings);

}  // namespace
}  // namespace quorbel::test
