#!/usr/bin/env bash
# Checks the written rules of docs/design.md that a compiler or a tool can check, beyond the layer test
# that CTest runs (`couches`):
# - the threads: the tests of the services that threads share and of the network, under
#   ThreadSanitizer (scripts/tsan.sh, build-tsan);
# - the locks: the clang build (scripts/fuzz.sh, build-fuzz-clang) compiles with -Wthread-safety as an
#   error; here a fixture (tests/verrous/essai) shows that check refusing a guarded member touched
#   without its lock and a lock left held;
# - no virtual call from a constructor or a destructor: every source of src/ is matched with
#   clang-query (build-regles holds the clang compile commands) for a call through `this` of a virtual
#   function, unqualified, in a constructor's or a destructor's body or initialisers. A call of the
#   class's own operation is written qualified (`TZelCustomPanel::SetBounds(...)`). clang-query reads
#   every source as clang compiles it, warnings being errors (KZ_WERROR, as in scripts/test.sh): so
#   the whole of src/, which the fuzz build compiles only in part, is held free of clang's warnings;
# - objects made and freed the object model's way: the same match finds a plain `new` or `delete` of a
#   TObject descendant anywhere in src/ but platform/rtl/System.h and System.cpp, which hold Create<T>
#   (constructor, then AfterConstruction) and Free (BeforeDestruction, then the destructors).
# Fails on the first rule broken. Usage: scripts/regles.sh [tsan|verrous|virtuels ...] (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cache.sh
PARTIES=("$@")
[ ${#PARTIES[@]} -gt 0 ] || PARTIES=(tsan verrous virtuels)

verrous() {
  local sortie
  if sortie=$(clang++ -std=c++20 -fsyntax-only -Wthread-safety -Werror=thread-safety -Isrc \
    tests/verrous/essai/AccesNonGarde.cpp 2>&1); then
    echo "regles: the lock check accepts tests/verrous/essai/AccesNonGarde.cpp" >&2
    return 1
  fi
  if ! grep -q "writing variable 'FValeur' requires holding" <<<"$sortie" ||
    ! grep -q "still held at the end of function" <<<"$sortie"; then
    echo "regles: the lock check did not report the fixture's two faults:" >&2
    echo "$sortie" >&2
    return 1
  fi
  echo "regles: the lock check refuses the fixture's unguarded write and the lock it leaves held"
}

virtuels() {
  cmake -S . -B build-regles -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKZ_TESTS=OFF \
    -DKZ_BENCH=OFF -DKZ_WERROR="${KZ_WERROR:-ON}" >/dev/null
  local appel='cxxMemberCallExpr(on(cxxThisExpr()), callee(cxxMethodDecl(isVirtual())),
    callee(memberExpr(unless(hasDescendant(nestedNameSpecifierLoc())))),
    anyOf(hasAncestor(cxxConstructorDecl(isDefinition())), hasAncestor(cxxDestructorDecl(isDefinition()))),
    unless(hasAncestor(lambdaExpr())), isExpansionInMainFile()).bind("virtuel")'
  local objet='pointsTo(cxxRecordDecl(isSameOrDerivedFrom("::kz::TObject")))'
  local nouveau="expr(anyOf(cxxNewExpr(hasType($objet)), cxxDeleteExpr(has(expr(hasType($objet))))),
    isExpansionInFileMatching(\"/src/\"), unless(isExpansionInFileMatching(\"/src/platform/rtl/System[.](h|cpp)$\"))
    ).bind(\"nouveau\")"
  local journal=build-regles/virtuels.txt
  python3 -c 'import json, sys
for e in json.load(open("build-regles/compile_commands.json")):
    if "/src/" in e["file"]: print(e["file"])' |
    xargs -P "$(nproc)" -n 4 clang-query -p build-regles -c 'set output diag' -c "match ${appel//$'\n'/ }" \
      -c "match ${nouveau//$'\n'/ }" >"$journal" 2>&1 || true
  if grep -q "error:" "$journal"; then
    grep "error:" "$journal" >&2
    echo "regles: clang-query could not read every source (with KZ_WERROR, clang's warnings are errors)" >&2
    return 1
  fi
  local fautes
  fautes=$({ grep 'note: "nouveau" binds here' "$journal" || true; } | sed "s|^$PWD/||; s/: note: .*//" | sort -u |
    sed 's/$/: an object of the object model made or freed without Create or Free/')
  if [ -n "$fautes" ]; then
    echo "$fautes"
    echo "regles: $(wc -l <<<"$fautes") object(s) skip AfterConstruction or BeforeDestruction (docs/design.md, \"Construction and destruction\")" >&2
    return 1
  fi
  echo "regles: every object of the object model is made by Create and freed by Free"
  fautes=$({ grep 'note: "virtuel" binds here' "$journal" || true; } | sed "s|^$PWD/||; s/: note: .*//" | sort -u |
    python3 -c 'import re, sys
for ligne in sys.stdin:
    fichier, numero, colonne = ligne.strip().rsplit(":", 2)
    texte = open(fichier, encoding="utf-8").read().split("\n")[int(numero) - 1]
    appele = re.match(r"\w+", texte[int(colonne) - 1:])
    nom = appele.group(0) if appele else "?"
    print(f"{fichier}:{numero}:{colonne}: {nom}: virtual call from a constructor or destructor")')
  if [ -n "$fautes" ]; then
    echo "$fautes"
    echo "regles: $(wc -l <<<"$fautes") virtual call(s) reach no override (docs/design.md, \"Construction and destruction\")" >&2
    return 1
  fi
  echo "regles: no constructor or destructor makes a virtual call"
}

for partie in "${PARTIES[@]}"; do
  case "$partie" in
    tsan) bash scripts/tsan.sh ;;
    verrous) verrous ;;
    virtuels) virtuels ;;
    *) echo "regles: no part $partie (tsan, verrous, virtuels)" >&2; exit 2 ;;
  esac
done
