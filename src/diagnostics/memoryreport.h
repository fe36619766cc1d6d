// The process's memory use, written to the image library's log around costly steps.
#pragma once

#include "diagnostics/sourcelocation.h"

/// Reports each counter with its change since the previous report.
void Log_memoryInfo_(const char* note = nullptr, SourceLocation where = {});
