# Sourced by scripts/tsan.sh and scripts/charge.sh: the ThreadSanitizer tree (build-tsan) and how its
# programs are started.

# construire_tsan TARGET...: configures build-tsan and builds those targets. The build runs its own
# tools (the drawings, over Qt's uninstrumented thread pool): not what is checked.
construire_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKZ_SANITIZE_THREAD=ON -DKZ_BENCH=OFF \
    -DKZ_WERROR="${KZ_WERROR:-ON}"
  TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan --parallel "${KZ_JOBS:-$(nproc)}" --target "$@"
}

# Some kernels randomise mappings beyond what ThreadSanitizer accepts; without randomisation it runs
# (a program started by another inherits it): "${LanceurTsan[@]}" COMMAND...
LanceurTsan=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
  LanceurTsan=(setarch "$(uname -m)" -R)
fi
