#!/usr/bin/env python3
"""Checks the layer rule over the sources: a file includes only its own folder's headers and those of
the libraries its library links (directly or through them), and only a library that links Qt includes
Qt's headers.

The rules come from the build: CMake writes, for each library of src/, its folder, the folders of the
libraries it links and whether it links Qt (couches.txt in the build folder, see cmake/Kalzane.cmake).
Those link lines must themselves follow the layer order that README.md gives (its "Layout" section
names the folders of src/, lowest first): a library links only libraries of its own layer or of a lower
one, and every library's layer is named there.

  VerifierCouches.py <rules file> <source folder>    checks the rules against <source folder>/README.md
                                                     and every .h and .cpp under <source folder>/src
  VerifierCouches.py --essai <fixture folder>        checks the checker: the fixture's rules, README.md
                                                     and sources must give exactly the lines of its
                                                     attendu.txt

Exit status 0 when nothing breaks the rule, 1 otherwise (each fault on a line of its own).
"""
import os
import re
import sys

INCLUSION = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT = re.compile(r'^(Q[A-Z]|Qt[A-Za-z]*/|q[a-z]+\.h$)')
COUCHE_README = re.compile(r'`(src/[A-Za-z0-9_]+)/`')


def lire_regles(chemin):
    """{folder: (set of linked folders, links Qt)} from lines 'folder: dep dep ... [qt]'."""
    regles = {}
    with open(chemin, encoding='utf-8') as f:
        for ligne in f:
            ligne = ligne.strip()
            if not ligne or ligne.startswith('#'):
                continue
            dossier, _, reste = ligne.partition(':')
            mots = reste.split()
            regles[dossier.strip()] = ({m for m in mots if m != 'qt'}, 'qt' in mots)
    return regles


def lire_ordre(chemin):
    """The layers of src/ in README.md's order, lowest first: the `src/<folder>/` its Layout section names."""
    ordre = []
    dans_section = False
    with open(chemin, encoding='utf-8') as f:
        for ligne in f:
            if ligne.startswith('## '):
                dans_section = ligne.strip() == '## Layout'
                continue
            if dans_section:
                for couche in COUCHE_README.findall(ligne):
                    if couche not in ordre:
                        ordre.append(couche)
    return ordre


def verifier_ordre(regles, ordre, nom_readme='README.md'):
    """The faults of the link lines against the layer order: a link to a higher layer, a layer not named."""
    def couche(dossier):
        return '/'.join(dossier.split('/')[:2])

    fautes = []
    for dossier, (liens, _) in regles.items():
        if couche(dossier) not in ordre:
            fautes.append(f'{dossier}: its layer {couche(dossier)} is not in the layer order of {nom_readme}')
            continue
        rang = ordre.index(couche(dossier))
        for lien in sorted(liens):
            if couche(lien) in ordre and ordre.index(couche(lien)) > rang:
                fautes.append(f'{dossier}: links {lien}, a higher layer in the order of {nom_readme}')
    return fautes


def fermeture(regles):
    """Every folder a folder may include: itself and what it links, transitively."""
    permis = {}
    for dossier in regles:
        vus, pile = {dossier}, [dossier]
        while pile:
            for d in regles.get(pile.pop(), (set(), False))[0]:
                if d not in vus:
                    vus.add(d)
                    pile.append(d)
        permis[dossier] = vus
    return permis


def dossier_de(chemin, dossiers):
    """The library folder holding a path relative to the source root, the longest one; None if none."""
    meilleur = None
    for d in dossiers:
        if (chemin == d or chemin.startswith(d + '/')) and (meilleur is None or len(d) > len(meilleur)):
            meilleur = d
    return meilleur


def verifier(regles, racine):
    """The faults of the sources under racine/src, one text each, in path order."""
    permis = fermeture(regles)
    fautes = []
    src = os.path.join(racine, 'src')
    for base, _, fichiers in sorted(os.walk(src)):
        for nom in sorted(fichiers):
            if not nom.endswith(('.h', '.cpp')):
                continue
            chemin = os.path.relpath(os.path.join(base, nom), racine).replace(os.sep, '/')
            dossier = dossier_de(chemin, regles)
            if dossier is None:
                continue
            with open(os.path.join(racine, chemin), encoding='utf-8', errors='replace') as f:
                for numero, ligne in enumerate(f, 1):
                    m = INCLUSION.match(ligne)
                    if not m:
                        continue
                    genre, inclus = m.groups()
                    if genre == '<':
                        if QT.match(inclus) and not regles[dossier][1]:
                            fautes.append(f'{chemin}:{numero}: <{inclus}>: Qt outside the layers that link it')
                        continue
                    if '/' not in inclus:
                        continue  # a header of the file's own folder
                    cible = dossier_de('src/' + inclus, regles)
                    if cible is not None and cible not in permis[dossier]:
                        fautes.append(f'{chemin}:{numero}: "{inclus}": {dossier} does not link {cible}')
    return fautes


def main(arguments):
    if len(arguments) == 2 and arguments[0] == '--essai':
        essai = arguments[1]
        regles = lire_regles(os.path.join(essai, 'couches.txt'))
        fautes = verifier_ordre(regles, lire_ordre(os.path.join(essai, 'README.md'))) + verifier(regles, essai)
        with open(os.path.join(essai, 'attendu.txt'), encoding='utf-8') as f:
            attendu = [l.rstrip('\n') for l in f if l.strip()]
        for faute in fautes:
            print(faute)
        if fautes != attendu:
            print('the checker did not find exactly the faults of attendu.txt:', file=sys.stderr)
            for l in attendu:
                print('  expected: ' + l, file=sys.stderr)
            return 1
        print(f'the checker finds the {len(attendu)} faults of the fixture')
        return 0
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    regles = lire_regles(arguments[0])
    ordre = lire_ordre(os.path.join(arguments[1], 'README.md'))
    if not ordre:
        print('README.md names no layer in its Layout section')
        return 1
    fautes = verifier_ordre(regles, ordre) + verifier(regles, arguments[1])
    for faute in fautes:
        print(faute)
    if fautes:
        print(f'{len(fautes)} link line(s) or include(s) break the layer rule (docs/design.md, "Layers and build")')
        return 1
    print('every link line follows the layer order of README.md, and every include the layer rule')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
