// The pickle subset (protocol 4) of the settings files, exported settings and
// the base64 texts of structured settings.
//
// write() emits exactly what CPython's pickler emits for the same plain data
// (framing, memoizing every text, list and map, batches of 1000, the smallest
// integer opcode) and the one object form of SkeletonData ("common.config",
// "SkeletonData" by STACK_GLOBAL, NEWOBJ without arguments, BUILD with a map
// of its four fields).
//
// read() accepts plain data and that one object form only: no opcode that
// names or calls code is obeyed. A memo reference to a list, map or record
// yields it as completed (what is added to it after the reference included),
// each reference as a copy of its own; a container that holds itself is
// damaged. Every length is checked against the bytes
// that remain, nesting is limited to max_depth levels, and the size of what
// memo references may copy is bounded, so hostile data ends in an error
// (ErrorKind malformed, truncated, unsupported or limit_exceeded, with the byte
// offset), never in a crash or a huge allocation. Both functions are pure and
// may run on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/config_value.h"
#include "formats/result.h"

namespace tarvix::pickle {

inline constexpr int max_depth = 64;

// Fails (unsupported) only for a value no setting holds: a nesting deeper than
// max_depth or a map key that is a list, map or record.
Result<std::vector<std::uint8_t>> write(const ConfigValue& value);

Result<ConfigValue> read(std::span<const std::uint8_t> data);

}  // namespace tarvix::pickle
