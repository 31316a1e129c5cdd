#pragma once

namespace pelmo::test {

// The DDS domain id CTest gave this test program (PELMO_TEST_DOMAIN); distinct per program
// so that programs running side by side never exchange samples.
int testDomain();

}  // namespace pelmo::test
