#!/usr/bin/python3
"""Runs a program and prints its exit status and its peak resident memory in KiB.

usage: peak_memory.py OUTPUT PROGRAM [ARGUMENT...]
  the program's standard output goes to the file OUTPUT, its standard error nowhere.
A program started straight from a large process begins its count of peak memory at that process's peak; started
from this small one, its peak is its own.
"""
import resource
import subprocess
import sys

with open(sys.argv[1], "wb") as output:
    status = subprocess.run(sys.argv[2:], stdout=output, stderr=subprocess.DEVNULL).returncode
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(status, usage.ru_maxrss)
