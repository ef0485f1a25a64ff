# Shared by the scripts that build the client for another system (windows.sh, web.sh): their
# command line, and the Linux build whose tools (worldgen, isowalk-replay ...) they run.
# Sourced, from the project's root.

# cross_args SCRIPT HELP_LINES ARGS...: reads [--host-build DIR] [--no-tests] [--help] and
# sets host_build and run_tests; --help prints the script's lines HELP_LINES (sed's "2,9p").
cross_args() {
  local script=$1 help=$2 name
  name=$(basename "$script")
  shift 2
  host_build=""
  run_tests=1
  while [ $# -gt 0 ]; do
    case "$1" in
      --help) sed -n "$help" "$script" | sed 's/^# \{0,1\}//'; exit 0 ;;
      --host-build) [ $# -ge 2 ] || { echo "$name: --host-build needs a folder" >&2; exit 2; }
                    host_build=$2; shift ;;
      --no-tests) run_tests=0 ;;
      *) echo "$name: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
    shift
  done
}

# host_tools SCRIPT FALLBACK FILE:TARGET...: makes host_build the absolute path of a Linux
# build that holds every FILE (a path in the build folder): --host-build's folder, else
# build/test when it has them all, else a Release build of the TARGETs alone in FALLBACK.
host_tools() {
  local name fallback=$2 pair targets=()
  name=$(basename "$1")
  shift 2
  for pair in "$@"; do targets+=("${pair#*:}"); done
  if [ -z "$host_build" ]; then
    if host_tools_present build/test "$@"; then
      host_build=build/test
    else
      host_build=$fallback
      cmake -S . -B "$host_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_BUILD_TESTS=OFF \
            -DCLIENT_BUILD_SDL=OFF >/dev/null
      cmake --build "$host_build" --target "${targets[@]}"
    fi
  fi
  host_tools_present "$host_build" "$@" ||
    { echo "$name: $host_build lacks one of: ${*%%:*}" >&2; exit 1; }
  host_build=$(cd "$host_build" && pwd)
}

# host_tools_present DIR FILE:TARGET...: every FILE is an executable in DIR.
host_tools_present() {
  local dir=$1 pair
  shift
  for pair in "$@"; do [ -x "$dir/${pair%%:*}" ] || return 1; done
}
