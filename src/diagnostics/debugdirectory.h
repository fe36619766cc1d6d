// The directory that receives both logs and every diagnostic file. Opening the SDK log chooses it.
#pragma once

#include <string>

#include "platform/files.h"

/// With a trailing "/"; empty while diagnostics are off.
std::string DebugDirectory();
void SetDebugDirectory(std::string directory);

/// `fileName` in the debug directory; without one, the name alone.
std::string MakeDebugFilePath(const std::string& fileName);

/// Creates a new file in the debug directory. Null when there is no such directory or the file cannot be made.
platform::File FOpenDebugFile(const std::string& fileName);
