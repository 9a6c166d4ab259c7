# Configures and builds one tree of the project: source, do not run.
JOBS=${JOBS:-$(nproc)}
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# build_tree NAME TOOLCHAIN BUILD_TYPE [TARGET...]; TREE_OPTIONS adds configure options.
build_tree() {
  local name=$1 toolchain=$2 type=$3
  shift 3
  local dir="$ROOT/build/$name"
  local args=(-S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DRZ_WERROR=ON "${LAUNCHER[@]}")
  [ -n "$toolchain" ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  # shellcheck disable=SC2206
  args+=(${TREE_OPTIONS:-})
  echo "== Building $name =="
  cmake "${args[@]}" >/dev/null || { echo "configure of $name failed"; return 1; }
  ninja -C "$dir" -j "$JOBS" "$@" | grep -vE '^\[[0-9]+/[0-9]+\] ' ; local rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || { echo "build of $name failed"; return 1; }
}

# The two measuring trees leave warnings as warnings: the other trees hold the code to -Werror,
# and GCC's -O3 and clang add warnings of their own (some of them false) that are no fault.

# The benchmark tree: native, Release, no sanitizers; only the benchmarks.
build_bench_tree() {
  TREE_OPTIONS="-DRZ_SANITIZE=OFF -DRZ_WERROR=OFF" build_tree bench "" Release rz_benchmarks
}

# The fuzz tree: clang with libFuzzer, AddressSanitizer and UBSan; only the fuzz targets.
build_fuzz_tree() {
  TREE_OPTIONS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRZ_FUZZ=ON -DRZ_WERROR=OFF" \
    build_tree fuzz "" RelWithDebInfo rz_fuzz_targets
}
