# Sourced by the build scripts (from the repository's root): the compiler cache's folder, which needs
# no HOME. $CCACHE_DIR when set, else ~/.cache/ccache, else .cache/ccache here (git ignores it).
if [ -z "${CCACHE_DIR:-}" ]; then
  if [ -n "${HOME:-}" ]; then CCACHE_DIR="$HOME/.cache/ccache"; else CCACHE_DIR="$PWD/.cache/ccache"; fi
fi
export CCACHE_DIR
