// Every editor built in this test binary gets a font system of fakes unless a test installs
// its own: no test may change the font of the terminal it runs in.
#include "support/font_fakes.hpp"

namespace quorbel::test {
namespace {

struct InertFontSystem {
    InertFontSystem() { install_font_system(&system); }
    FakeFontSystem fakes;
    FontSystem system = fakes.get();
};

InertFontSystem inert;

}  // namespace
}  // namespace quorbel::test
