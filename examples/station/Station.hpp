#pragma once

// What the two station example programs agree on: where they meet.

// Any DDS domain number; a service and its clients must use the same one.
constexpr int stationDomain = 199;
// The service name: a client meets only the service of the same name.
constexpr const char* scanServiceName = "WideAreaScan";
