#!/usr/bin/env python3
"""Checks that every help identifier the code names has a help text, and every help text is named.

A screen or dialog names a help identifier with `SetIdentifiantAide("Id")` (its help button then shows
the help box stored under Id) or shows one with `AfficherTexte("Id")`. The help texts are
`<folder>/<Id>.html`, from which the build stores the help boxes (tools/aides/OutilAides.cpp): an
identifier without a text shows nothing when its button is pressed, and a text no code names is never
seen. Each text must also have a non-empty <title> (the box's caption and the button's hint) and only
characters of Windows-1252, the code page of the program's strings.

    VerifierAides.py <help texts folder> <source folder>...
        lists what is wrong
    VerifierAides.py --essai <fixture folder>
        checks the checker on its fixture (<fixture>/aides, <fixture>/src)

Exit status 1 when anything is reported.
"""
import os
import re
import sys

NOMMAGE = re.compile(r'\b(?:SetIdentifiantAide|AfficherTexte)\s*\(\s*"([^"\\]+)"\s*\)')
TITRE = re.compile(r"<title>(.*?)</title>", re.S)
EXTENSIONS = (".cpp", ".h")


def IdentifiantsNommes(Dossiers):
    """Each identifier the code names, with the first file that names it."""
    Noms = {}
    for Dossier in Dossiers:
        for Racine, _, Fichiers in os.walk(Dossier):
            for F in sorted(Fichiers):
                if not F.endswith(EXTENSIONS):
                    continue
                Chemin = os.path.join(Racine, F)
                with open(Chemin, encoding="utf-8") as S:
                    for Id in NOMMAGE.findall(S.read()):
                        Noms.setdefault(Id, Chemin)
    return Noms


def Verifier(DossierAides, Sources):
    Fautes = []
    Textes = {}
    for F in sorted(os.listdir(DossierAides)):
        if not F.endswith(".html"):
            continue
        Chemin = os.path.join(DossierAides, F)
        with open(Chemin, encoding="utf-8") as S:
            Texte = S.read()
        Textes[F[:-5]] = Chemin
        Titre = TITRE.search(Texte)
        if not Titre or not Titre.group(1).strip():
            Fautes.append(f"{Chemin}: no <title>")
        try:
            Texte.encode("cp1252")
        except UnicodeEncodeError as E:
            Fautes.append(f"{Chemin}: {Texte[E.start]!r} is not a Windows-1252 character (use an HTML entity)")
    Noms = IdentifiantsNommes(Sources)
    for Id, Chemin in sorted(Noms.items()):
        if Id not in Textes:
            Fautes.append(f"{Chemin}: help identifier \"{Id}\" has no help text {Id}.html")
    for Id, Chemin in sorted(Textes.items()):
        if Id not in Noms:
            Fautes.append(f"{Chemin}: no code names help identifier \"{Id}\"")
    return Fautes


def main(Arguments):
    if len(Arguments) == 2 and Arguments[0] == "--essai":
        Fixture = Arguments[1]
        Fautes = Verifier(os.path.join(Fixture, "aides"), [os.path.join(Fixture, "src")])
        Attendues = [
            'Ecran.cpp: help identifier "SansTexte" has no help text SansTexte.html',
            "Inutile.html: no code names help identifier \"Inutile\"",
            "SansTitre.html: no <title>",
            "Symbole.html: '\u2192' is not a Windows-1252 character (use an HTML entity)",
        ]
        Trouvees = sorted(os.path.basename(F) for F in Fautes)
        if Trouvees != sorted(Attendues):
            print("the checker found:\n  " + "\n  ".join(Trouvees) + "\ninstead of:\n  " + "\n  ".join(sorted(Attendues)))
            return 1
        return 0
    if len(Arguments) < 2:
        print(__doc__)
        return 2
    Fautes = Verifier(Arguments[0], Arguments[1:])
    for F in Fautes:
        print(F)
    return 1 if Fautes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
