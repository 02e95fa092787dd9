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

The server names itself with a fixed host name (NOM_SERVEUR) and listens on 127.0.0.1 only: it never
asks the system for the machine's name, so it needs no DNS, no hostname line in /etc/hosts and no
network but loopback.

Once listening it prints "PRET <port>" and runs until SIGTERM.
"""
import argparse
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

NOM_SERVEUR = "smtp.essai.invalid"
# How long the server may take to answer its own first connection on a loaded machine (the test
# waits as long for "PRET").
DELAI_DEMARRAGE = 30.0


def port_libre():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Gestionnaire:
    def __init__(self, dossier, refuser_expediteur, refuser_ehlo):
        self.dossier = dossier
        self.refuser_expediteur = refuser_expediteur
        self.refuser_ehlo = refuser_ehlo
        self.verrou = threading.Lock()
        self.connexions = {}
        self.courriers = 0

    def noter(self, session, texte):
        with self.verrou:
            numero = self.connexions.setdefault(session.peer, len(self.connexions) + 1)
            with open(f"{self.dossier}/commandes.txt", "a", encoding="utf-8") as f:
                f.write(f"{numero} {texte}\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.noter(session, "EHLO")
        if self.refuser_ehlo:
            return ["550 5.7.1 EHLO refuse"]
        session.host_name = hostname
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        self.noter(session, "HELO")
        if self.refuser_ehlo:
            return "550 5.7.1 HELO refuse"
        session.host_name = hostname
        return f"250 {server.hostname}"

    async def handle_NOOP(self, server, session, envelope, arg):
        self.noter(session, "NOOP")
        return "250 OK"

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.noter(session, f"MAIL <{address}>")
        if self.refuser_expediteur:
            return "553 5.7.1 Expediteur refuse"
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        self.noter(session, f"RCPT <{address}>")
        if "refuse" in address:
            return "550 5.1.1 Destinataire inconnu"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.noter(session, "DATA")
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
        return "250 OK"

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
    options = arguments.parse_args()

    gestionnaire = Gestionnaire(options.dossier, options.refuser_expediteur, options.refuser_ehlo)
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
    controleur = Controller(gestionnaire, hostname="127.0.0.1", port=port, server_hostname=NOM_SERVEUR,
                            ready_timeout=DELAI_DEMARRAGE, **parametres)
    controleur.start()
    arret = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: arret.set())
    print(f"PRET {port}", flush=True)
    arret.wait()
    controleur.stop()


if __name__ == "__main__":
    sys.exit(main())
