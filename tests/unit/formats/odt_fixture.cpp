/*
 * Makes an archive of one deflated member whose header gives a false checksum and size, whatever
 * the data unpacks to.
 */
#include "odt_fixture.hpp"

namespace quorbel::testing {

std::string make_zip_bomb(const std::string& name, int unpacked_mib, const std::string& head,
                          const std::string& pattern) {
    DeflatedMember m = deflate_repeating(name, head, pattern, unpacked_mib);
    m.crc = 0x12345678;  // never reached
    m.size = 10;         // the lie
    return zip_of({m});
}

}  // namespace quorbel::testing
