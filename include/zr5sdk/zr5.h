// The functions through which a host application drives the ZR-5.
#ifndef ZR5SDK_ZR5_H
#define ZR5SDK_ZR5_H

#include "zr5sdk/types.h"

#endif
