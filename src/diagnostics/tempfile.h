// A writable place for a temporary file.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

/// Creates the empty file `fileName`, for its owner alone, in the first directory that takes it: $TEMP, $TMP, $TMPDIR,
/// the working directory, $HOMEPATH, then a private directory under the system's temporary directory. Returns its
/// absolute path; the caller deletes the file. On failure errno says why.
std::optional<std::string> CreateTempFile(const std::string& fileName);

/// The same, kept open.
std::optional<platform::PrivateFile> CreateOpenTempFile(const std::string& fileName);
