# Sourced by tools/ci/sanitize.sh and tools/ci/fuzz.sh: Debian's clang with its libFuzzer runtime,
# and the one clang tree they and tools/ci/monkey.sh use (libFuzzer coverage, address and
# undefined-behaviour sanitizers, the desktop backend). The sanitizer stage builds and tests
# everything in it; the fuzz and monkey stages then find their targets built.
clang_tree=${FUZZ_BUILD:-$PWD/build-fuzz}

need_clang() {
  if ! command -v clang++-14 >/dev/null || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang-14 libclang-rt-14-dev
  fi
}

configure_clang_tree() {
  need_clang
  # Line tables are all a sanitizer report or a fuzz crash's stack needs, and compile faster.
  cmake -S . -B "$clang_tree" -DSLIME_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSLIME_DESKTOP=ON -DSLIME_BENCH=OFF -DSLIME_DEBUG_INFO=lines >/dev/null
}

# Everything in the tree: the game, the suite, the fuzz targets. NICE=N builds at that priority.
build_clang_tree() {
  configure_clang_tree
  nice -n "${NICE:-0}" cmake --build "$clang_tree" -j "${1:-$(nproc)}"
}
