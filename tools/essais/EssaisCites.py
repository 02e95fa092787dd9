#!/usr/bin/env python3
"""Checks that every test the documentation names exists.

The documents name tests in backquotes, as GoogleTest prints them:
    `Suite.Name`              a test of TEST, TEST_F or TYPED_TEST;
    `Suite.Prefix…`           every test of Suite whose name starts with Prefix ("..." as well);
    `Suite.*`                 the suite;
    `Prefix/Suite.Name/*`     a parameterised test (TEST_P) of an INSTANTIATE_TEST_SUITE_P named Prefix.
A quoted `A.B` is taken for a test when A is a suite the tests define, or when B reads as a test's
sentence (four words or more, "AFrameIsSmall..."), so that a class's method (`TCustomParametre.CreateNomme`)
or a file name (`DudEzuDI2008.Profils`) is not one. A name no test defines is reported with the
document and the line that cite it.

    EssaisCites.py <tests folder> <document>...
        lists the names cited that no test defines
    EssaisCites.py --essai <fixture folder>
        checks the checker on its fixture (<fixture>/tests, <fixture>/docs, <fixture>/attendu.txt)

Exit status 1 when anything is reported.
"""
import os
import re
import sys

DEFINITION = re.compile(r"\b(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")
INSTANCE = re.compile(r"\b(?:INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*,")
CITATION = re.compile(r"`((?:(\w+)/)?([A-Z]\w*)\.(\*|[A-Z]\w*(?:…|\.\.\.)?)(/\*)?)`")
MOTS = re.compile(r"[A-Z][a-z0-9]*")
EXTENSIONS = (".cpp", ".h")


class Essais:
    """The tests the sources define."""

    def __init__(self, Dossier):
        self.Simples = {}  # suite -> names (TEST, TEST_F, TYPED_TEST)
        self.Parametres = {}  # suite -> names (TEST_P, TYPED_TEST_P)
        self.Instances = {}  # suite -> prefixes
        for Racine, Dossiers, Fichiers in os.walk(Dossier):
            # The checkers' fixtures (this one's among them) define no test of the program.
            Dossiers[:] = [D for D in Dossiers if D != "essai"]
            for F in sorted(Fichiers):
                if not F.endswith(EXTENSIONS):
                    continue
                with open(os.path.join(Racine, F), encoding="utf-8", errors="replace") as S:
                    Texte = S.read()
                for Macro, Suite, Nom in DEFINITION.findall(Texte):
                    Table = self.Parametres if Macro in ("TEST_P", "TYPED_TEST_P") else self.Simples
                    Table.setdefault(Suite, set()).add(Nom)
                for Prefixe, Suite in INSTANCE.findall(Texte):
                    self.Instances.setdefault(Suite, set()).add(Prefixe)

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


def Citations(Chemin, Suites):
    """Each test name the document cites: (line, text, prefix, suite, name, parameterised)."""
    with open(Chemin, encoding="utf-8") as S:
        Lignes = S.read().split("\n")
    for Numero, Ligne in enumerate(Lignes, 1):
        for M in CITATION.finditer(Ligne):
            Texte, Prefixe, Suite, Nom, Parametree = M.group(1), M.group(2), M.group(3), M.group(4), M.group(5)
            Phrase = len(MOTS.findall(Nom)) >= 4
            if Prefixe is None and not Parametree and Suite not in Suites and not Phrase:
                continue
            yield Numero, Texte, Prefixe, Suite, Nom, Parametree is not None


def Verifier(DossierEssais, Documents):
    Definis = Essais(DossierEssais)
    Suites = Definis.Suites()
    Fautes = []
    for Document in Documents:
        for Numero, Texte, Prefixe, Suite, Nom, Parametree in Citations(Document, Suites):
            Faute = Definis.Faute(Prefixe, Suite, Nom, Parametree)
            if Faute:
                Fautes.append(f"{Document}:{Numero}: `{Texte}`: {Faute}")
    return Fautes


def VerifierFixture(Fixture):
    """The faults the checker finds in its fixture, against those <fixture>/attendu.txt lists."""
    Docs = os.path.join(Fixture, "docs")
    Trouvees = [
        F[len(Fixture) + 1 :]
        for F in Verifier(os.path.join(Fixture, "tests"), [os.path.join(Docs, D) for D in sorted(os.listdir(Docs))])
    ]
    with open(os.path.join(Fixture, "attendu.txt"), encoding="utf-8") as S:
        Attendues = S.read().split("\n")[:-1]
    if Trouvees == Attendues:
        return []
    return ["the checker found:"] + Trouvees + ["instead of:"] + Attendues


def main(Arguments):
    Essai = Arguments[:1] == ["--essai"]
    if (len(Arguments) != 2) if Essai else (len(Arguments) < 2):
        print(__doc__)
        return 2
    Fautes = VerifierFixture(Arguments[1]) if Essai else Verifier(Arguments[0], Arguments[1:])
    print("\n".join(Fautes), end="\n" if Fautes else "")
    return 1 if Fautes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
