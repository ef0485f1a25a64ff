# The Wine side of the Windows tests; sourced, not run. Every run of the tests shares one
# prefix in the build folder, prepared once (the first start in a fresh prefix is slow):
# no Mono or Gecko install prompt, no debug output.
#
# wine_environment BUILD_DIR: exports WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES and WINEARCH.
# wine_prepare_prefix LOG_FILE: makes the prefix when it is not complete yet (needs DISPLAY).

wine_environment() {
  export WINEPREFIX="$1/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
}

wine_prepare_prefix() {
  local log=$1
  [ -e "$WINEPREFIX/.prepared" ] && return 0
  rm -rf "$WINEPREFIX"
  timeout -k 5 300 wineboot -i >> "$log" 2>&1 || return 1
  timeout -k 5 120 wineserver -w || return 1
  touch "$WINEPREFIX/.prepared"
}
