// A host in plain C11: the public headers compile without a warning, and the library loads and answers.

#include "zr5sdk/jig.h"
#include "zr5sdk/types.h"
#include "zr5sdk/zr5.h"

int main(void) {
    uint32_t version[3] = {0};
    if (JIG_GetSDKVersion(version) != ZR5_OK) return 1;
    return version[0] == 1 && version[1] == 31 && version[2] == 5 ? 0 : 1;
}
