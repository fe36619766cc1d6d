#!/usr/bin/env bash
# The library exports the 38 ZR5_ and 86 JIG_ functions of its headers, and gSDKLog, and nothing else.
# Usage: exports_test.sh LIBRARY HEADER-FOLDER
set -euo pipefail

declared=$(grep -ohP '^ZR5_API \w+ \K\w+' "$2"/*.h)
[[ $(grep -c ^ZR5_ <<<"$declared") == 38 && $(grep -c ^JIG_ <<<"$declared") == 86 ]]
diff <(sort <<<"$declared"$'\ngSDKLog') <(nm --dynamic --defined-only --format=just-symbols "$1" | sort)
