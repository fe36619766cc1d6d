// The two objects that live from the library's load to its unload, and the guard through which every export reaches
// them.
#pragma once

#include <functional>

#include "workflow/cquillmarapp.h"

struct Library {
    CQuillmarCore core;
    CQuillmarApp app{core};
};

/// The result of `work`. What it throws is reported under `name`, and becomes kErrException or kErrOutOfMemory. A
/// thread that is still calling while the process ends gets kErrUnloaded.
ErrorCode Guarded(const char* name, const std::function<ErrorCode(Library&)>& work) noexcept;

/// Call it before threads are started that the host may leave running at its exit.
void HaltFirstAtExit();
