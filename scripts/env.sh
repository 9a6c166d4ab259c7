# Shared environment of the project's scripts: source, do not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEARCH=win64
# Wine's own errors at process start and in the loader reach the output: a program that dies
# before its first line says why.
export WINEDEBUG="${WINEDEBUG:--all,err+virtual,err+module}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE64="$ROOT/scripts/wine-loader"
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

# One persistent wineserver for the prefix. Its output goes nowhere: a server that inherited a
# pipe (ctest's, CI's) would hold it open for ever.
start_wineserver() {
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
}

# ccache shares its results between work trees of the repository: paths are taken relative to
# the tree, and the build folder is left out of the hash.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
