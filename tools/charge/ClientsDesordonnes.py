#!/usr/bin/env python3
"""Unruly clients: connections that misbehave, for a while, against a controller on 127.0.0.1.

Usage: ClientsDesordonnes.py PORT SECONDS THREADS [UDP_PORT]

Each thread, with a fixed seed of its own, connects again and again from a loopback address
(127.0.0.2 to 127.0.0.250) and does one of: reset the connection at once; send random bytes and
close or reset; send a frame header of any mode announcing any length (none, short, huge) with a few
bytes and reset; wait for the connection number and reset; wait for it and send a frame of random
bytes; send part of a header and close its side. Given the UDP port, one more thread sends datagrams
of random bytes and sizes (presence requests gone wrong) from those addresses. Nothing it sees is
checked: what counts is how the controller bears it (scripts/charge.sh runs it beside the benchmark's
handshakes, under the sanitizers). Prints one line of counts; exits 1 only when no connection was
ever made.
"""
import random
import socket
import struct
import sys
import threading
import time


# The close that follows resets the connection instead of ending it.
def reinitialiser(s):
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))


def octets(r, n):
    return bytes(r.getrandbits(8) for _ in range(n))


def client(port, fin, graine, comptes, verrou):
    r = random.Random(graine)
    while time.monotonic() < fin:
        geste = r.randrange(6)
        s = socket.socket()
        try:
            s.settimeout(2)
            s.bind(("127.0.0.%d" % r.randint(2, 250), 0))
            s.connect(("127.0.0.1", port))
            if geste == 0:
                reinitialiser(s)
            elif geste == 1:
                s.sendall(octets(r, r.randint(1, 3000)))
                if r.random() < 0.5:
                    reinitialiser(s)
            elif geste == 2:
                longueur = r.choice([0, 5, 100, 10**6, 2**31])
                s.sendall(bytes([1, r.randrange(4)]) + struct.pack("<I", longueur) + octets(r, r.randint(0, 50)))
                time.sleep(r.random() * 0.05)
                reinitialiser(s)
            elif geste == 3:
                s.recv(4096)
                reinitialiser(s)
            elif geste == 4:
                s.recv(4096)
                longueur = r.randint(6, 400)
                s.sendall(bytes([1, 1]) + struct.pack("<I", longueur) + octets(r, r.randint(0, longueur)))
                time.sleep(r.random() * 0.02)
            else:
                s.sendall(bytes([1, 1, 100]))
                s.shutdown(socket.SHUT_WR)
                time.sleep(r.random() * 0.02)
            cle = "faits"
        except OSError as e:
            # The controller closed first, or it has stopped: both are its right.
            cle = "refus" if isinstance(e, ConnectionRefusedError) else "coupes"
        finally:
            s.close()
        with verrou:
            comptes[cle] = comptes.get(cle, 0) + 1


def datagrammes(port, fin, graine, comptes, verrou):
    r = random.Random(graine)
    envoyes = 0
    while time.monotonic() < fin:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.bind(("127.0.0.%d" % r.randint(2, 250), 0))
            for _ in range(50):
                try:
                    s.sendto(octets(r, r.choice([0, 1, 4, 40, r.randint(0, 600), r.randint(0, 1400)])),
                             ("127.0.0.1", port))
                    envoyes += 1
                except OSError:
                    pass
        time.sleep(0.001)
    with verrou:
        comptes["datagrammes"] = envoyes


def main():
    port, secondes, fils = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
    fin = time.monotonic() + secondes
    comptes, verrou = {}, threading.Lock()
    travaux = [threading.Thread(target=client, args=(port, fin, graine, comptes, verrou)) for graine in range(fils)]
    if len(sys.argv) > 4 and sys.argv[4]:
        travaux.append(threading.Thread(target=datagrammes, args=(int(sys.argv[4]), fin, fils, comptes, verrou)))
    for t in travaux:
        t.start()
    for t in travaux:
        t.join()
    print("unruly clients: %d connections played out, %d cut short by the controller, %d refused, %d datagrams"
          % (comptes.get("faits", 0), comptes.get("coupes", 0), comptes.get("refus", 0),
             comptes.get("datagrammes", 0)))
    return 0 if comptes.get("faits", 0) + comptes.get("coupes", 0) > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
