#!/usr/bin/env python3
"""Names every test a run skipped, with its reason: the tests a test program skipped inside itself
(GTEST_SKIP, read from the GoogleTest reports each CTest test writes, resultats-essais/<test>.xml in
the build folder) and the CTest tests that did not run (a script's exit status 77, read from the
report `ctest --output-junit` writes). A passing program that skipped some of its tests says so only
here: CTest counts it as passed and shows nothing of it.

A report is read whatever bytes it holds: GoogleTest copies a failure message into its report as the
test wrote it, and the program's logs are in Windows-1252, so a byte that is not UTF-8 is read as
Windows-1252 (as [0xNN] when that code page has no character for it), and a character XML does not
allow as [0xNN].

  EssaisSautes.py <reports folder> <CTest's report>   one line per skipped test, then how many; a
                                                      missing report counts as none
  EssaisSautes.py --essai <fixture folder>            checks the tool: the fixture's reports (its
                                                      resultats/ and ctest.xml) must give exactly the
                                                      lines of its attendu.txt

Exit status 0 (a skipped test is no failure), 1 when a report cannot be read, 2 for a usage error.
"""
import codecs
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

# The characters XML 1.0 does not allow in a document.
HORS_XML = re.compile('[^\t\n\r\x20-\ud7ff\ue000-\ufffd\U00010000-\U0010ffff]')


def windows_1252(erreur):
    """Decoding error handler: the first byte that is not UTF-8, as Windows-1252."""
    octet = erreur.object[erreur.start:erreur.start + 1]
    try:
        return octet.decode('cp1252'), erreur.start + 1
    except UnicodeDecodeError:
        return f'[0x{octet[0]:02X}]', erreur.start + 1


codecs.register_error('kz-windows-1252', windows_1252)


def lire_rapport(chemin):
    """The root element of an XML report, whatever bytes it holds (see above)."""
    with open(chemin, 'rb') as f:
        texte = f.read().decode('utf-8', errors='kz-windows-1252')
    texte = HORS_XML.sub(lambda m: f'[0x{ord(m.group()):02X}]', texte)
    return ET.fromstring(texte.encode('utf-8'))


# GoogleTest puts the place of the skip ("file:line") before its message.
LIEU = re.compile(r'^\S+:\d+$')


def raison_gtest(message):
    lignes = [l.strip() for l in (message or '').split('\n')]
    if lignes and LIEU.match(lignes[0]):
        lignes = lignes[1:]
    texte = ' '.join(l for l in lignes if l)
    return texte or '(no reason given)'


def sautes_gtest(dossier):
    """[(program, test, reason)] of every GoogleTest report of the folder, in the order of its files."""
    sautes = []
    for chemin in sorted(glob.glob(os.path.join(dossier, '*.xml'))):
        programme = os.path.splitext(os.path.basename(chemin))[0]
        for cas in lire_rapport(chemin).iter('testcase'):
            saut = cas.find('skipped')
            if saut is None and cas.get('result') != 'skipped':
                continue
            nom = f"{cas.get('classname')}.{cas.get('name')}"
            sautes.append((programme, nom, raison_gtest(saut.get('message') if saut is not None else '')))
    return sautes


def sautes_ctest(chemin):
    """[(test, reason)] of the CTest tests that did not run: the reason is the line its script wrote
    starting with SKIPPED:, else its last line of output, else what CTest says."""
    if not os.path.exists(chemin):
        return []
    sautes = []
    for cas in lire_rapport(chemin).iter('testcase'):
        saut = cas.find('skipped')
        if saut is None:
            continue
        sortie = [l.strip() for l in (cas.findtext('system-out') or '').split('\n') if l.strip()]
        dites = [l[len('SKIPPED:'):].strip() for l in sortie if l.startswith('SKIPPED:')]
        raison = dites[-1] if dites else sortie[-1] if sortie else saut.get('message') or '(no reason given)'
        sautes.append((cas.get('name'), raison))
    return sautes


def lignes(dossier, rapport_ctest):
    resultat = [f'  {test}: {raison}' for test, raison in sautes_ctest(rapport_ctest)]
    resultat += [f'  {programme}: {test}: {raison}' for programme, test, raison in sautes_gtest(dossier)]
    if not resultat:
        return ['no test was skipped']
    return [f'{len(resultat)} test{"s" if len(resultat) > 1 else ""} skipped:'] + resultat


def main(arguments):
    # What a report holds is printed whatever the terminal's encoding.
    sys.stdout.reconfigure(errors='backslashreplace')
    try:
        if len(arguments) == 2 and arguments[0] == '--essai':
            essai = arguments[1]
            obtenu = lignes(os.path.join(essai, 'resultats'), os.path.join(essai, 'ctest.xml'))
            with open(os.path.join(essai, 'attendu.txt'), encoding='utf-8') as f:
                attendu = [l.rstrip('\n') for l in f if l.strip()]
            print('\n'.join(obtenu))
            if obtenu != attendu:
                print('the tool did not give exactly the lines of attendu.txt:', file=sys.stderr)
                for l in attendu:
                    print('  expected: ' + l, file=sys.stderr)
                return 1
            print(f'the tool names the {len(attendu) - 1} skipped tests of the fixture and their reasons')
            return 0
        if len(arguments) != 2:
            print(__doc__, file=sys.stderr)
            return 2
        print('\n'.join(lignes(arguments[0], arguments[1])))
        return 0
    except (OSError, ET.ParseError) as e:
        print(f'EssaisSautes: {e}', file=sys.stderr)
        return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
