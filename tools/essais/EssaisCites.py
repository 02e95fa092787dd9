#!/usr/bin/env python3
"""Checks that every test the documentation names exists.

The documents name tests in backquotes, as GoogleTest prints them:
    `Suite.Name`              a test of TEST, TEST_F or TYPED_TEST;
    `Suite.Prefix…`           every test of Suite whose name starts with Prefix ("..." as well);
    `Suite.*`                 the suite;
    `Prefix/Suite.Name/*`     a parameterised test (TEST_P) of an INSTANTIATE_TEST_SUITE_P named Prefix,
    `Prefix/Suite.Name/0`     or one of its instances, by index or by the name its generator gives;
and CTest tests as ctest lists them (`essais_cites`), a sharded program's tests by the name they
share (`tests_app` for tests_app_0, tests_app_1...).
A test is defined by its macro in code the compiler sees: not in a comment, a string or an `#if 0`
block. A quoted `A.B` is taken for a test when A is a suite the tests define, or when B reads as a
test's sentence (four words or more, "AFrameIsSmall..."), or when A and B begin in upper case and are
not both words of the program's sources, so that a class's method (`TCustomParametre.CreateNomme`) or a
file name (`DudEzuDI2008.Profils`) is not one, while a test whose suite is gone is; a B of lower-case
letters and digits alone is a file's extension (`PoolTravailleurs.h`), never a test's name. A name in lower
case joined by underscores is taken for a CTest test when its first word begins a CTest test's name
(`essais_…`, `tests_…`), so that `thread_local` or a library's name is not one. A name no test defines
is reported with the document and the line that cite it.

    EssaisCites.py <tests folder> <sources folder> <build folder> <document>... [--ctest <ctest>]
        lists the names cited that no test defines (the CTest tests are those ctest lists in the
        build folder)
    EssaisCites.py --essai <fixture folder>
        checks the checker on its fixture (<fixture>/tests, <fixture>/src, <fixture>/ctest.json (as
        `ctest --show-only=json-v1` writes it), <fixture>/docs, <fixture>/attendu.txt)

Exit status 1 when anything is reported.
"""
import json
import os
import re
import subprocess
import sys

DEFINITION = re.compile(r"\b(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")
INSTANCE = re.compile(r"\b(?:INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*,")
CITATION = re.compile(r"`((?:(\w+)/)?([A-Za-z_]\w*)\.(\*|\w+(?:…|\.\.\.)?)(/(?:\*|\w+))?)`")
CITATION_CTEST = re.compile(r"`([a-z][a-z0-9]*(?:_[a-z0-9]+)+)`")
EXTENSION = re.compile(r"[a-z0-9]+")
MOTS = re.compile(r"[A-Z][a-z0-9]*")
# What the compiler does not read as code: comments, and literals (a raw string first, its end named).
NON_CODE = re.compile(
    r'R"([^(\s"\\]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S
)
DIRECTIVE = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)$")
EXTENSIONS = (".cpp", ".h")


def Code(Texte):
    """The text the compiler reads: comments blanked, literals emptied, the lines of `#if 0` blocks dropped."""

    def Blanc(M):
        Vu = M.group(0)
        if Vu.startswith(("//", "/*")):
            return " " + "\n" * Vu.count("\n")
        return '""'

    Lignes = []
    Mort = 0  # the depth of #if inside a dead block, the `#if 0` included; 0: the line is compiled
    for Ligne in NON_CODE.sub(Blanc, Texte).split("\n"):
        D = DIRECTIVE.match(Ligne)
        if D is None:
            if not Mort:
                Lignes.append(Ligne)
            continue
        Mot, Condition = D.group(1), D.group(2).strip()
        if Mot.startswith("if"):
            if Mort:
                Mort += 1
            elif Mot == "if" and Condition in ("0", "false"):
                Mort = 1
        elif Mot == "endif":
            Mort = max(Mort - 1, 0)
        elif Mort == 1:  # #else or #elif of the dead #if: taken as compiled
            Mort = 0
    return "\n".join(Lignes)


def Fichiers(Dossier, Extensions):
    """The texts of the files of the folder, its checkers' fixtures left out."""
    for Racine, Dossiers, Noms in os.walk(Dossier):
        # The checkers' fixtures (this one's among them) define no test of the program.
        Dossiers[:] = sorted(D for D in Dossiers if D != "essai")
        for F in sorted(Noms):
            if F.endswith(Extensions):
                with open(os.path.join(Racine, F), encoding="utf-8", errors="replace") as S:
                    yield S.read()


class Essais:
    """The tests the sources define, the words of the program's sources and the CTest tests."""

    def __init__(self, DossierEssais, DossierSources, NomsCTest):
        self.Simples = {}  # suite -> names (TEST, TEST_F, TYPED_TEST)
        self.Parametres = {}  # suite -> names (TEST_P, TYPED_TEST_P)
        self.Instances = {}  # suite -> prefixes
        for Texte in Fichiers(DossierEssais, EXTENSIONS):
            Texte = Code(Texte)
            for Macro, Suite, Nom in DEFINITION.findall(Texte):
                Table = self.Parametres if Macro in ("TEST_P", "TYPED_TEST_P") else self.Simples
                Table.setdefault(Suite, set()).add(Nom)
            for Prefixe, Suite in INSTANCE.findall(Texte):
                self.Instances.setdefault(Suite, set()).add(Prefixe)
        self.Mots = set()
        for Texte in Fichiers(DossierSources, EXTENSIONS + (".def",)):
            self.Mots.update(re.findall(r"\w+", Texte))
        # A sharded program's tests (tests_app_0, tests_app_1...) are named together by their stem.
        self.CTest = set(NomsCTest) | {re.sub(r"_\d+$", "", N) for N in NomsCTest}
        self.DebutsCTest = {N.split("_")[0] for N in NomsCTest}

    def Suites(self):
        return set(self.Simples) | set(self.Parametres)

    def Faute(self, Prefixe, Suite, Nom, Parametree):
        """What is wrong with the citation, or None."""
        if Prefixe is not None or Parametree:
            Noms = self.Parametres.get(Suite, set())
            if Prefixe is not None and Prefixe not in self.Instances.get(Suite, set()):
                return f"no INSTANTIATE_TEST_SUITE_P({Prefixe}, {Suite}, ...)"
        else:
            Noms = self.Simples.get(Suite, set()) | self.Parametres.get(Suite, set())
        if not Noms:
            return f"no test suite {Suite}"
        if Nom == "*":
            return None
        for Fin in ("…", "..."):
            if Nom.endswith(Fin):
                Debut = Nom[: -len(Fin)]
                return None if any(N.startswith(Debut) for N in Noms) else f"no test of {Suite} starts with {Debut}"
        return None if Nom in Noms else f"no test {Suite}.{Nom}"

    def EstUnEssai(self, Prefixe, Suite, Nom, Parametree):
        """Whether a quoted `A.B` names a test (see the head of this file)."""
        if EXTENSION.fullmatch(Nom):
            return False  # a file's name, `PoolTravailleurs.h`, `framework/Xi.h`, `controleur.txt`
        if Suite in self.Suites():
            return True
        if not (Suite[0].isupper() and Nom[0].isupper()):
            return False
        if Prefixe is not None or Parametree or len(MOTS.findall(Nom)) >= 4:
            return True
        return not (Suite in self.Mots and Nom.rstrip(".…") in self.Mots)


def Citations(Chemin, Definis):
    """Each test name the document cites: (line, text, fault or None)."""
    with open(Chemin, encoding="utf-8") as S:
        Lignes = S.read().split("\n")
    for Numero, Ligne in enumerate(Lignes, 1):
        for M in CITATION.finditer(Ligne):
            Texte, Prefixe, Suite, Nom, Parametree = M.group(1), M.group(2), M.group(3), M.group(4), M.group(5)
            if Definis.EstUnEssai(Prefixe, Suite, Nom, Parametree is not None):
                yield Numero, Texte, Definis.Faute(Prefixe, Suite, Nom, Parametree is not None)
        for M in CITATION_CTEST.finditer(Ligne):
            Nom = M.group(1)
            if Nom.split("_")[0] in Definis.DebutsCTest:
                yield Numero, Nom, None if Nom in Definis.CTest else f"no CTest test {Nom}"


def Verifier(DossierEssais, DossierSources, NomsCTest, Documents):
    Definis = Essais(DossierEssais, DossierSources, NomsCTest)
    Fautes = []
    for Document in Documents:
        for Numero, Texte, Faute in Citations(Document, Definis):
            if Faute:
                Fautes.append(f"{Document}:{Numero}: `{Texte}`: {Faute}")
    return Fautes


def NomsCTest(Json):
    """The names of the tests in ctest's list (`ctest --show-only=json-v1`)."""
    return [Essai["name"] for Essai in json.loads(Json)["tests"]]


def VerifierFixture(Fixture):
    """The faults the checker finds in its fixture, against those <fixture>/attendu.txt lists."""
    Docs = os.path.join(Fixture, "docs")
    with open(os.path.join(Fixture, "ctest.json"), encoding="utf-8") as S:
        CTest = NomsCTest(S.read())
    Trouvees = [
        F[len(Fixture) + 1 :]
        for F in Verifier(
            os.path.join(Fixture, "tests"),
            os.path.join(Fixture, "src"),
            CTest,
            [os.path.join(Docs, D) for D in sorted(os.listdir(Docs))],
        )
    ]
    with open(os.path.join(Fixture, "attendu.txt"), encoding="utf-8") as S:
        Attendues = S.read().split("\n")[:-1]
    if Trouvees == Attendues:
        return []
    return ["the checker found:"] + Trouvees + ["instead of:"] + Attendues


def main(Arguments):
    Essai = Arguments[:1] == ["--essai"]
    CTest = "ctest"
    if not Essai and Arguments[-2:-1] == ["--ctest"]:
        CTest, Arguments = Arguments[-1], Arguments[:-2]
    if (len(Arguments) != 2) if Essai else (len(Arguments) < 4):
        print(__doc__)
        return 2
    if Essai:
        Fautes = VerifierFixture(Arguments[1])
    else:
        Liste = subprocess.run(
            [CTest, "--show-only=json-v1"], cwd=Arguments[2], check=True, capture_output=True, text=True
        ).stdout
        Fautes = Verifier(Arguments[0], Arguments[1], NomsCTest(Liste), Arguments[3:])
    print("\n".join(Fautes), end="\n" if Fautes else "")
    return 1 if Fautes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
