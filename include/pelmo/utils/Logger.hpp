#pragma once

// The logging interface of the kit: start a line with fatal() .. trace(), append elements
// with <<; the line is emitted when the statement ends.
#include "pelmo/utils/containerOutput.hpp"
#include "pelmo/utils/log/Level.hpp"
#include "pelmo/utils/log/LineBuilder.hpp"
#include "pelmo/utils/log/Logger.hpp"
#include "pelmo/utils/log/Sink.hpp"
