"""Shared fixtures of the module's tests: the calculator built beside the
module (its results are the reference) and a small database file."""

import os
import struct
import subprocess

import pytest


@pytest.fixture(scope="session")
def calc():
    """Runs solvexa-calc with the arguments (and standard input) given; the
    completed process, its output text in .stdout."""
    program = os.environ.get("SOLVEXA_CALC")
    if not program:
        pytest.skip("SOLVEXA_CALC names no calculator")

    def run(*args, stdin=None, check=True):
        return subprocess.run(
            [program, *args], input=stdin, capture_output=True, text=True, check=check
        )

    return run


def write_database(path, records):
    """A DATABASE.SVX of (name, group text) records: a little-endian 16-bit
    count, then 20-byte names and 44-byte group texts, space-padded."""
    data = struct.pack("<h", len(records))
    for name, groups in records:
        data += name.encode("cp1252").ljust(20) + groups.encode("cp1252").ljust(44)
    path.write_bytes(data)
    return path
