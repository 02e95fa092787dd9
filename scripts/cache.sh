# Sourced by the build scripts (from the repository's root): the compiler cache's folder, which needs
# no HOME. $CCACHE_DIR when set, else ~/.cache/ccache, else .cache/ccache here (git ignores it).
if [ -z "${CCACHE_DIR:-}" ]; then
  if [ -n "${HOME:-}" ]; then CCACHE_DIR="$HOME/.cache/ccache"; else CCACHE_DIR="$PWD/.cache/ccache"; fi
fi
export CCACHE_DIR
# The cache's keys hold the sources' paths relative to the build folder, not the checkout's place: a
# fresh clone elsewhere (CI's, a worktree) finds what another checkout of the same sources compiled.
# The build folders' own paths stay out of the key too (their debug information names the folder
# that first compiled them).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The test's builds share the cache (sanitized, release, fuzz, ThreadSanitizer): ccache's default
# 5 GB keeps only part of them.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
