// The directory that receives both logs and every diagnostic file. Opening the SDK log chooses it.
#pragma once

#include <fstream>
#include <string>

#include "platform/files.h"

/// With a trailing "/"; empty while diagnostics are off.
std::string DebugDirectory();
void SetDebugDirectory(std::string directory);

/// `fileName` in the debug directory; without one, the name alone.
std::string MakeDebugFilePath(const std::string& fileName);

/// Creates a new file in the debug directory. Null when there is no such directory or the file cannot be made.
platform::File FOpenDebugFile(const std::string& fileName);

/// Opens `path`, a file of the debug directory, for writing. A file that it makes is for its owner alone, since
/// diagnostics hold whole scans.
std::ofstream OpenDebugStream(const std::string& path, std::ios::openmode mode = std::ios::out);

/// Whether `folder` may take diagnostics and give a scan to replay: only a directory of this user that no one else can
/// write may. One that is there but may not is reported on the standard error, since no log is open to tell.
bool IsUsableDebugFolder(const char* folder);
