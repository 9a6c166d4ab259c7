# Configures and builds one tree of the project: source, do not run.
JOBS=${JOBS:-$(nproc)}
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# build_tree NAME TOOLCHAIN BUILD_TYPE [TARGET...]
build_tree() {
  local name=$1 toolchain=$2 type=$3
  shift 3
  local dir="$ROOT/build/$name"
  local args=(-S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DRZ_WERROR=ON "${LAUNCHER[@]}")
  [ -n "$toolchain" ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  echo "== Building $name =="
  cmake "${args[@]}" >/dev/null || { echo "configure of $name failed"; return 1; }
  ninja -C "$dir" -j "$JOBS" "$@" | grep -vE '^\[[0-9]+/[0-9]+\] ' ; local rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || { echo "build of $name failed"; return 1; }
}
