#pragma once
// The legacy file writers, seen by the tests under their testing namespace.

#include "dravon/legacy_writer.hpp"

namespace dravon_converter::testing {

using namespace dravon_converter::legacy_writer;

}  // namespace dravon_converter::testing
