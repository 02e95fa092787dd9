#!/usr/bin/env python3
"""Checks that the French language module holds every text the screens fall back on.

A screen shows a text through its key, with the French text the program holds as the fallback
(`TexteTraduit("Key", "Texte")`, `ChaineTraduiteApplication("Key", "Texte")`, or a table of
`{"Key", "Texte"}` rows looked up by key). The French module must give each of those keys the same
text: a key it lacks leaves the text out of what translators and administrators see of the module,
a text worded apart shows the screen differently with and without the module, and a key the code
gives two texts shows one of the two places wrong once the module answers.

    VerifierTextes.py <chaines.txt> <source folder>... [--sauf <file>]...
        lists what is wrong; --sauf leaves out a file whose pairs are no texts (settings, names)
    VerifierTextes.py --essai <fixture folder>
        checks the checker on its fixture

A pair is two string literals separated by a comma (each possibly made of several adjacent
literals), the first shaped as a key (letters and digits only, starting with a capital letter, with
at least two capitals), the second not, with at least one letter: a text with none ("", "%s", "?")
has nothing to translate. Exit status 1 when anything is reported.
"""
import os
import re
import sys

FORME_CLE = re.compile(r"^[A-Z][A-Za-z0-9_\u00c0-\u00ff]*$")
EXTENSIONS = (".cpp", ".h")


def EstCle(Texte):
    return bool(FORME_CLE.match(Texte)) and sum(1 for C in Texte if C.isupper()) >= 2


def Lexemes(Source):
    """The string literals (their text) and the punctuation of a C++ source, comments left out."""
    I, N = 0, len(Source)
    while I < N:
        C = Source[I]
        if Source.startswith("//", I):
            Fin = Source.find("\n", I)
            I = N if Fin < 0 else Fin
        elif Source.startswith("/*", I):
            Fin = Source.find("*/", I + 2)
            I = N if Fin < 0 else Fin + 2
        elif C == "'":
            J = I + 1
            while J < N and Source[J] != "'":
                J += 2 if Source[J] == "\\" else 1
            yield ("autre", Source[I : J + 1])
            I = J + 1
        elif C == '"':
            J, Texte = I + 1, []
            while J < N and Source[J] != '"':
                if Source[J] == "\\" and J + 1 < N:
                    Suivant = Source[J + 1]
                    Texte.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'"}.get(Suivant, "\\" + Suivant))
                    J += 2
                else:
                    Texte.append(Source[J])
                    J += 1
            yield ("chaine", "".join(Texte))
            I = J + 1
        elif C.isspace():
            I += 1
        elif C.isalnum() or C == "_":
            J = I
            while J < N and (Source[J].isalnum() or Source[J] == "_"):
                J += 1
            # A raw string literal keeps its text as it stands.
            if Source[I:J] in ("R", "u8R", "LR") and J < N and Source[J] == '"':
                Ouverture = Source.find("(", J)
                Delimiteur = ")" + Source[J + 1 : Ouverture] + '"'
                Fin = Source.find(Delimiteur, Ouverture)
                yield ("chaine", Source[Ouverture + 1 : Fin])
                I = Fin + len(Delimiteur)
            else:
                yield ("autre", Source[I:J])
                I = J
        else:
            yield ("ponctuation", C)
            I += 1


def Paires(Source):
    """(key, French text) for every key literal followed by a comma and a literal."""
    Groupes = []  # adjacent literals joined, other lexemes as they come
    for Genre, Valeur in Lexemes(Source):
        if Genre == "chaine" and Groupes and Groupes[-1][0] == "chaine":
            Groupes[-1] = ("chaine", Groupes[-1][1] + Valeur)
        else:
            Groupes.append((Genre, Valeur))
    for I in range(len(Groupes) - 2):
        (G1, Cle), (G2, Virgule), (G3, Texte) = Groupes[I : I + 3]
        if G1 == "chaine" and G2 == "ponctuation" and Virgule == "," and G3 == "chaine":
            if EstCle(Cle) and not EstCle(Texte) and any(C.isalpha() for C in Texte):
                yield Cle, Texte.replace("\r\n", "\n")


def LireModule(Chemin):
    Textes = {}
    with open(Chemin, encoding="utf-8") as F:
        for Ligne in F:
            Ligne = Ligne.rstrip("\n").rstrip("\r")
            if not Ligne or Ligne.startswith("#") or "=" not in Ligne:
                continue
            Cle, Texte = Ligne.split("=", 1)
            Textes[Cle] = re.sub(r"\\(.)", lambda M: "\n" if M.group(1) == "n" else M.group(1), Texte)
    return Textes


def Verifier(Module, Dossiers, Sauf=()):
    """The lines to report: each key given two texts, each key the module lacks, each text it words
    apart."""
    Sauf = {os.path.normpath(Chemin) for Chemin in Sauf}
    Textes = LireModule(Module)
    Vues, Doubles = {}, []
    for Dossier in Dossiers:
        for Racine, _, Fichiers in sorted(os.walk(Dossier)):
            for Nom in sorted(Fichiers):
                if not Nom.endswith(EXTENSIONS):
                    continue
                Chemin = os.path.join(Racine, Nom)
                if os.path.normpath(Chemin) in Sauf:
                    continue
                with open(Chemin, encoding="utf-8") as F:
                    for Cle, Texte in Paires(F.read()):
                        Vue = Vues.setdefault(Cle, (Texte, Chemin))
                        # One key shows one text: the module cannot word two places apart.
                        if Vue[0] != Texte:
                            Doubles.append((Cle, Chemin, Vue[0], Texte))
    Lignes = []
    for Cle, Chemin, Premier, Second in Doubles:
        Lignes.append(f"deux textes: {Cle}: {Premier!r} et {Second!r}   ({Chemin})")
    for Cle, (Texte, Chemin) in sorted(Vues.items()):
        Echappe = Texte.replace("\\", "\\\\").replace("\n", "\\n")
        if Cle not in Textes:
            Lignes.append(f"absent: {Cle}={Echappe}   ({Chemin})")
        elif Textes[Cle] != Texte:
            Lignes.append(f"autre texte: {Cle}: le module dit {Textes[Cle]!r}, le code {Texte!r}   ({Chemin})")
    return Lignes


def Essai(Dossier):
    """The fixture's screen gives one key two texts; its module lacks one key and words one text
    apart; the rest must pass unseen."""
    Lignes = Verifier(os.path.join(Dossier, "chaines.txt"), [os.path.join(Dossier, "src")],
                      [os.path.join(Dossier, "src", "Unite.cpp")])
    Attendues = [
        "deux textes: EcranEssaiColonne: 'Colonne' et 'Col.'",
        "autre texte: EcranEssaiDifferent: le module dit 'Autre texte', le code 'Texte du code'",
        "absent: EcranEssaiManquant=Texte absent du module",
    ]
    Trouvees = [L.split("   (")[0] for L in Lignes]
    if Trouvees != Attendues:
        print("the checker found:\n  " + "\n  ".join(Lignes) + "\nexpected:\n  " + "\n  ".join(Attendues))
        return 1
    return 0


def main(Arguments):
    Arguments = list(Arguments)
    if len(Arguments) == 2 and Arguments[0] == "--essai":
        return Essai(Arguments[1])
    Sauf = []
    while "--sauf" in Arguments:
        I = Arguments.index("--sauf")
        if I + 1 >= len(Arguments):
            print(__doc__)
            return 2
        Sauf.append(Arguments[I + 1])
        del Arguments[I : I + 2]
    if len(Arguments) < 2:
        print(__doc__)
        return 2
    Lignes = Verifier(Arguments[0], Arguments[1:], Sauf)
    for Ligne in Lignes:
        print(Ligne)
    return 1 if Lignes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
