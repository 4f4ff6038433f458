// Every test process runs with HOME in a temporary folder, so constructing an editor (which
// reads and writes the settings and keys files) never touches the user's configuration.
// Font zoom is kept away from the real terminal by the inert font system of the fonts tests.
#include "support/temp_home.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorbel::test {
namespace {

class ScratchHome : public ::testing::Environment {
public:
    void SetUp() override { home_ = std::make_unique<TempHome>(); }
    void TearDown() override { home_.reset(); }

private:
    std::unique_ptr<TempHome> home_;
};

[[maybe_unused]] ::testing::Environment* const scratch = ::testing::AddGlobalTestEnvironment(new ScratchHome);

}  // namespace
}  // namespace quorbel::test
