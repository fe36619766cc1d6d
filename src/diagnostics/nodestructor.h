// Process-wide state that must stay usable while the library's global objects are destroyed.
#pragma once

/// Holds a T that is never destroyed. The logs use it: the core writes to them from its own destructor at unload.
template <typename T>
union NoDestructor {
    NoDestructor() : value() {}
    ~NoDestructor() {}

    T value;
};
