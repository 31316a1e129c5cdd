// The test types are header-only; this unit carries the compiled IDL into the library.
#include "AccessTestTypes.hpp"
