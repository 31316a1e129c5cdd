#pragma once

#include <string>

namespace pelmo::test {

// The DDS domain id CTest gave this test program (PELMO_TEST_DOMAIN); distinct per program
// so that programs running side by side never exchange samples.
int testDomain();

// Makes every participant made from here on, in this program and in its peers (which inherit
// the environment), keep a stopped or dead peer matched for 90 s: far longer than a test waits.
// For the initialiser of a static object, so that it runs before any participant, in the peers
// too, whose roles run during static initialisation; true once CYCLONEDDS_URI says so.
bool withLongLease();

// Adds `settings`, elements of Cyclone's configuration below its domain, to CYCLONEDDS_URI for
// every participant made from here on, in this program and in its peers; as withLongLease,
// for the initialiser of a static object. True once CYCLONEDDS_URI holds them.
bool withCycloneSettings(const std::string& settings);

}  // namespace pelmo::test
