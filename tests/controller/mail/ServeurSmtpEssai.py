#!/usr/bin/python3
"""A local SMTP server for the mail tests (Debian's python3-aiosmtpd), on 127.0.0.1.

Every command the client sends is written to <dossier>/commandes.txt, one line each, prefixed with the
connection's number ("1 EHLO", "1 MAIL <a@b.c>", "1 RCPT <x@y.z>", "1 DATA", "1 RSET", "1 NOOP",
"1 QUIT", "1 AUTH PLAIN jean:secret CLAIR": the mechanism, the account and password the server was
given, and CLAIR or TLS for the connection they came over). Each message received goes to <dossier>/courrier-N.eml (its bytes as
received, dot-stuffing undone) with <dossier>/enveloppe-N.txt ("FROM a" then "TO b" lines).

Recipients whose address holds "refuse" are refused (550). With --refuser-expediteur every sender is
refused (553); with --refuser-ehlo every EHLO and HELO is (550, written "1 HELO" for HELO). With
--utilisateur and --mot-de-passe authentication is required; with --certificat and
--cle the server offers STARTTLS and authenticates only over TLS, unless --auth-en-clair, with which
it offers AUTH in the clear too (a server that would take the password either way).

What each step does can be chosen for every new connection: --refuser STEP answers the step with a
refusal, --muet STEP never answers it (the connection stays open), STEP being ACCUEIL (the greeting),
EHLO, HELO (the greeting the client falls back on), STARTTLS, NOOP, MAIL, RCPT (every recipient), DATA
(the message, once its text is sent) or RSET. The file <dossier>/conduite, when present, replaces these options for the
connections that come after it is written: one "refuser STEP" or "muet STEP" a line.

The server names itself with a fixed host name (NOM_SERVEUR) and listens on 127.0.0.1 only: it never
asks the system for the machine's name, so it needs no DNS, no hostname line in /etc/hosts and no
network but loopback.

Once listening it prints "PRET <port>" and runs until SIGTERM.
"""
import argparse
import asyncio
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

NOM_SERVEUR = "smtp.essai.invalid"
# How long the server may take to answer its own first connection on a loaded machine (the test
# waits as long for "PRET").
DELAI_DEMARRAGE = 30.0


def port_libre():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


ETAPES = {"ACCUEIL", "EHLO", "HELO", "STARTTLS", "NOOP", "MAIL", "RCPT", "DATA", "RSET"}


class Conduite:
    """What the server does at each step of one connection."""

    def __init__(self, refus=(), muets=()):
        self.refus = set(refus)
        self.muets = set(muets)

    @staticmethod
    def lire(chemin, defaut):
        try:
            with open(chemin, encoding="utf-8") as f:
                lignes = [ligne.split() for ligne in f if ligne.strip()]
        except FileNotFoundError:
            return defaut
        return Conduite([e for v, e in lignes if v == "refuser"], [e for v, e in lignes if v == "muet"])


async def silence():
    """Never answers: the connection's handler waits until the client goes (it is cancelled then)."""
    await asyncio.Event().wait()


class SmtpEssai(SMTP):
    """aiosmtpd's server, with the greeting and STARTTLS following the connection's Conduite."""

    def __init__(self, *args, conduite, **kwargs):
        super().__init__(*args, **kwargs)
        self.conduite = conduite
        self.accueilli = False

    async def push(self, status):
        if not self.accueilli:
            self.accueilli = True
            if "ACCUEIL" in self.conduite.muets:
                await silence()
            if "ACCUEIL" in self.conduite.refus:
                status = "554 5.3.2 Accueil refuse"
        await super().push(status)

    async def smtp_STARTTLS(self, arg):
        if "STARTTLS" in self.conduite.muets:
            await silence()
        if "STARTTLS" in self.conduite.refus:
            await self.push("454 4.7.0 STARTTLS refuse")
            return
        await super().smtp_STARTTLS(arg)


class ControleurEssai(Controller):
    def __init__(self, *args, conduite, fichier_conduite, **kwargs):
        super().__init__(*args, **kwargs)
        self.conduite = conduite
        self.fichier_conduite = fichier_conduite

    def factory(self):
        conduite = Conduite.lire(self.fichier_conduite, self.conduite)
        return SmtpEssai(self.handler, conduite=conduite, **self.SMTP_kwargs)


class Gestionnaire:
    def __init__(self, dossier):
        self.dossier = dossier
        self.verrou = threading.Lock()
        self.connexions = {}
        self.courriers = 0

    async def suivre(self, server, etape, refus):
        """The step's answer when the connection's Conduite changes it (a refusal), else None."""
        if etape in server.conduite.muets:
            await silence()
        return refus if etape in server.conduite.refus else None

    def noter(self, session, texte):
        with self.verrou:
            numero = self.connexions.setdefault(session.peer, len(self.connexions) + 1)
            with open(f"{self.dossier}/commandes.txt", "a", encoding="utf-8") as f:
                f.write(f"{numero} {texte}\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.noter(session, "EHLO")
        if refus := await self.suivre(server, "EHLO", "550 5.7.1 EHLO refuse"):
            return [refus]
        session.host_name = hostname
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        self.noter(session, "HELO")
        if refus := await self.suivre(server, "HELO", "550 5.7.1 HELO refuse"):
            return refus
        session.host_name = hostname
        return f"250 {server.hostname}"

    async def handle_NOOP(self, server, session, envelope, arg):
        self.noter(session, "NOOP")
        return await self.suivre(server, "NOOP", "502 5.5.1 NOOP refuse") or "250 OK"

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.noter(session, f"MAIL <{address}>")
        if refus := await self.suivre(server, "MAIL", "553 5.7.1 Expediteur refuse"):
            return refus
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        self.noter(session, f"RCPT <{address}>")
        if refus := await self.suivre(server, "RCPT", "550 5.1.1 Destinataire refuse"):
            return refus
        if "refuse" in address:
            return "550 5.1.1 Destinataire inconnu"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.noter(session, "DATA")
        if refus := await self.suivre(server, "DATA", "554 5.6.0 Message refuse"):
            return refus
        with self.verrou:
            self.courriers += 1
            numero = self.courriers
        with open(f"{self.dossier}/courrier-{numero}.eml", "wb") as f:
            f.write(envelope.original_content)
        with open(f"{self.dossier}/enveloppe-{numero}.txt", "w", encoding="utf-8") as f:
            f.write(f"FROM {envelope.mail_from}\n")
            for destinataire in envelope.rcpt_tos:
                f.write(f"TO {destinataire}\n")
        return "250 Message accepted"

    async def handle_RSET(self, server, session, envelope):
        self.noter(session, "RSET")
        return await self.suivre(server, "RSET", "502 5.5.1 RSET refuse") or "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        self.noter(session, "QUIT")
        return "221 Bye"


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--dossier", required=True)
    arguments.add_argument("--refuser-expediteur", action="store_true")
    arguments.add_argument("--refuser-ehlo", action="store_true")
    arguments.add_argument("--utilisateur")
    arguments.add_argument("--mot-de-passe")
    arguments.add_argument("--certificat")
    arguments.add_argument("--cle")
    arguments.add_argument("--auth-en-clair", action="store_true")
    arguments.add_argument("--refuser", action="append", default=[], choices=sorted(ETAPES))
    arguments.add_argument("--muet", action="append", default=[], choices=sorted(ETAPES))
    options = arguments.parse_args()

    refus = options.refuser + (["MAIL"] if options.refuser_expediteur else []) + \
        (["EHLO", "HELO"] if options.refuser_ehlo else [])
    gestionnaire = Gestionnaire(options.dossier)
    parametres = {}
    if options.certificat:
        contexte = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexte.load_cert_chain(options.certificat, options.cle)
        parametres["tls_context"] = contexte
    if options.utilisateur:
        attendu = LoginPassword(options.utilisateur.encode(), options.mot_de_passe.encode())

        def authentifier(server, session, envelope, mechanism, auth_data):
            if isinstance(auth_data, LoginPassword):
                liaison = "TLS" if session.ssl is not None else "CLAIR"
                gestionnaire.noter(session, f"AUTH {mechanism} {auth_data.login.decode()}:"
                                            f"{auth_data.password.decode()} {liaison}")
            # handled=False: a refusal is answered (535), not left to the authenticator.
            return AuthResult(success=auth_data == attendu, handled=False)

        parametres.update(authenticator=authentifier, auth_required=True,
                          auth_require_tls=bool(options.certificat) and not options.auth_en_clair)
    port = port_libre()
    controleur = ControleurEssai(gestionnaire, hostname="127.0.0.1", port=port, server_hostname=NOM_SERVEUR,
                                 ready_timeout=DELAI_DEMARRAGE, conduite=Conduite(refus, options.muet),
                                 fichier_conduite=os.path.join(options.dossier, "conduite"), **parametres)
    controleur.start()
    arret = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: arret.set())
    print(f"PRET {port}", flush=True)
    arret.wait()
    controleur.stop()


if __name__ == "__main__":
    sys.exit(main())
