// Read-only access to the Windows registry, behind a narrow interface.
//
// On Windows this is the real registry (win32/registry_win32.cpp: the key
// opened and closed again on every call, texts converted exactly between
// UTF-8 and UTF-16, a text or key name that is not valid UTF-8 refused with
// invalid_argument; tested under Wine, except a key whose DACL refuses
// reading, which Wine grants all the same). Elsewhere the host stand-in reads a JSON description
// named by the environment variable TARVIX_REGISTRY_FILE (an empty registry
// when unset), so tests can fake any key, value or access failure:
//
//   { "HKEY_LOCAL_MACHINE": {
//       "SOFTWARE\\Valve\\Steam": { "values": { "InstallPath": "C:\\Steam", "Flags": 3 } },
//       "SYSTEM\\CurrentControlSet\\Services\\CNCA0": {},
//       "SOFTWARE\\Locked": { "error": 5 } } }
//
// Key paths compare case-insensitively, as on Windows. A key's subkeys are
// the keys listed one level below it, in
// case-insensitive alphabetical order; an "error" entry makes opening that key
// (and anything below it) fail with that system error code. The file is read
// afresh on every call, so nothing is cached. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "formats/result.h"

namespace tarvix::platform {

enum class RegistryRoot { local_machine, current_user };

// Text values (REG_SZ, REG_EXPAND_SZ, unexpanded) or 32-bit numbers (REG_DWORD).
using RegistryValue = std::variant<std::string, std::uint32_t>;

// Errors use ErrorKind::not_found for a missing key or value, and
// ErrorKind::access_denied or ErrorKind::io ("system errors") for the rest;
// a system error's message names the code ("[WinError 5] ...").
class Registry {
public:
    virtual ~Registry() = default;

    // Whether the key can be opened for reading (it is closed again at once).
    virtual Result<void> open_key(RegistryRoot root, std::string_view path) const = 0;
    // The name of the index-th subkey; out_of_range past the last one.
    virtual Result<std::string> subkey_name(RegistryRoot root, std::string_view path, std::uint32_t index) const = 0;
    // A named value of a key.
    virtual Result<RegistryValue> read_value(RegistryRoot root, std::string_view path, std::string_view name) const = 0;
};

// The registry of this platform (process-wide, stateless).
const Registry& registry();

}  // namespace tarvix::platform
