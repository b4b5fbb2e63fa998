# Turns a stripped LuaJIT dump into a seed of the config-slice fuzzer: the strip-flag byte, then
# the dump without its 5-byte header and its end byte. Usage: config_slice_seed.py DUMP SEED
import sys

dump = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b"\x01" + dump[5:-1])
