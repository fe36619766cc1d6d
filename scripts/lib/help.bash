# Sourced by each script before it does anything: with --help or -h as its first argument, the script prints its
# opening comment, which ends in its usage, and exits.
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    exit 0
fi
