#!/usr/bin/env bash
# ordinals.sh OBJDUMP DLL EXE...: DrawDLL.dll exports exactly ordinals 1 and 2 and no name;
# each executable imports from it by ordinal, 1 and 2, and no name.
set -uo pipefail
if [ "${1:-}" = --help ]; then sed -n '2,3p' "$0" | sed 's/^# \{0,1\}//'; exit 0; fi
if [ $# -lt 3 ]; then echo "usage: ordinals.sh OBJDUMP DLL EXE..." >&2; exit 2; fi
objdump=$1
dll=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }

exports=$("$objdump" -p "$dll") || fail "cannot read $dll"
# The export address table: one line per ordinal, "[   0] +base[   1] 1370 Export RVA".
ordinals=$(sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' <<< "$exports" |
           grep -o '+base\[ *[0-9]*\]' | grep -o '[0-9]*' | tr '\n' ' ')
[ "$ordinals" = "1 2 " ] || fail "$dll exports the ordinals '$ordinals', expected '1 2'"
# The name table: "[   0] BlitFrame" lines under its heading.
names=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$exports" | tail -n +2 | grep -c '\[')
[ "$names" -eq 0 ] || fail "$dll exports $names names"

for exe in "$@"; do
  imports=$("$objdump" -p "$exe") || fail "cannot read $exe"
  # The import block of DrawDLL.dll: its entries up to the next blank line.
  block=$(sed -n '/DLL Name: DrawDLL.dll/,/^$/p' <<< "$imports" | tail -n +3)
  [ -n "$block" ] || fail "$exe does not import DrawDLL.dll"
  # By ordinal: "8000000000000001  000000001  <none>"; by name the last column is the name.
  byOrdinal=$(awk '$3 == "<none>" { print $2 + 0 }' <<< "$block" | sort -n | tr '\n' ' ')
  [ "$byOrdinal" = "1 2 " ] || fail "$exe imports DrawDLL.dll ordinals '$byOrdinal', expected '1 2'"
  byName=$(awk 'NF >= 3 && $3 != "<none>"' <<< "$block")
  [ -z "$byName" ] || fail "$exe imports DrawDLL.dll by name: $byName"
done
echo "ok: $(basename "$dll") exports ordinals 1 and 2 only; $* import them by ordinal"
