#!/bin/sh
# The simulator batch file of the schematic editor (Simulation / Setup): runs Debian's
# ngspice in batch mode on the netlist it is given and writes ngspice's output beside
# it, with the extension ".out" (Simulation / Edit / Edit Output file shows it).
#   ngspice_batch.sh /path/to/drawing.cir
set -eu
if [ "$#" -ne 1 ]; then
  echo "usage: $0 NETLIST.cir" >&2
  exit 2
fi
netlist=$1
out=${netlist%.*}.out
exec ngspice -b -o "$out" "$netlist"
