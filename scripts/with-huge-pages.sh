#!/usr/bin/env bash
# Runs a command (a build, clang-tidy) with glibc's malloc asking the kernel
# for transparent huge pages. A compiler fills gigabytes of fresh memory, and
# in 4 KiB pages a sixth of a build's time here went to page faults. Where
# the kernel or glibc offers no such pages, nothing changes.
GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1" exec "$@"
