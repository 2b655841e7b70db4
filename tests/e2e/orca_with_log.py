#!/usr/bin/python3
"""Runs Orca (/usr/bin/orca) with its debug file written line by line.

  orca_with_log.py LOGFILE [orca's options]

Orca writes its debug file through Python's default buffer, so the last
lines of a quiet moment would wait in it; the tests read the file while
Orca runs. Nothing else of Orca changes.
"""

import builtins
import runpy
import sys

log = sys.argv[1]
_open = builtins.open


def line_buffered(file, mode="r", *args, **kwargs):
    if file == log and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


builtins.open = line_buffered
sys.argv = ["/usr/bin/orca", "--debug-file=" + log] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
